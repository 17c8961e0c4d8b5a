// The Print and Print Setup dialogs, the spooling dialog with its Cancel, and the printing
// loop: the page layout comes from fileview/engine/pagelayout.h, this file draws it with QPainter on
// Qt's printer.
#include "fileview/printing.h"

#include <sys/stat.h>

#include <cerrno>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QWindow>

#include "dialogs/common.h"
#include "fileview/editview.h"
#include "fileview/engine/pagelayout.h"
#include "fileview/lineview.h"
#include "platform/filesteps.h"
#include "platform/qt/msgbox.h"
#include "platform/qt/textconv.h"
#include "ui/errorbox.h"
#include "vaskor_ids.h"

namespace {

bool g_printing = false;

std::u32string ToU32(const QString& text) {
    const QList<uint> units = text.toUcs4();
    return std::u32string(units.begin(), units.end());
}

QString FromU32(const std::u32string& text) {
    return QString::fromUcs4(text.data(), qsizetype(text.size()));
}

// The lines of text, whose line ends are U+2029 (a document's raw text) or line feeds.
QStringList SplitLines(QString text) {
    text.replace(QChar(QChar::ParagraphSeparator), QLatin1Char('\n'));
    if (text.isEmpty()) return {};
    QStringList lines = text.split(QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n'))) lines.removeLast();
    return lines;
}

// The options of the Print template: "Print Options" and "Print Range". The range is EditView's
// only: it is offered exactly while "&File Edit" is chosen, once either option was clicked.
class PrintOptionsTab : public QWidget {
  public:
    PrintOptionsTab() {
        setWindowTitle(QStringLiteral("Vaskor"));
        auto* options = new QGroupBox(QStringLiteral("Print Options"));
        m_fileEdit = Tag(new QRadioButton(QStringLiteral("&File Edit")), ids::CtlPrintFileEdit);
        m_lineList = Tag(new QRadioButton(QStringLiteral("L&ine List")), ids::CtlPrintLineList);
        auto* optionsLayout = new QVBoxLayout(options);
        optionsLayout->addWidget(m_fileEdit);
        optionsLayout->addWidget(m_lineList);
        auto* range = new QGroupBox(QStringLiteral("Print Range"));
        m_all = Tag(new QRadioButton(QStringLiteral("&All")), ids::CtlPrintAll);
        m_selection = Tag(new QRadioButton(QStringLiteral("S&election")), ids::CtlPrintSelection);
        auto* rangeLayout = new QVBoxLayout(range);
        rangeLayout->addWidget(m_all);
        rangeLayout->addWidget(m_selection);
        auto* row = new QHBoxLayout;
        row->addWidget(options);
        row->addWidget(range);
        row->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(row);
        layout->addStretch();
        m_fileEdit->setChecked(true);
        m_all->setChecked(true);
        m_selection->setEnabled(false);
        for (QRadioButton* option : {m_fileEdit, m_lineList})
            connect(option, &QAbstractButton::clicked, this, &PrintOptionsTab::OptionClicked);
    }

    PrintChoice Choice() const {
        PrintChoice choice;
        choice.LineList = m_lineList->isChecked();
        choice.Selection = !choice.LineList && m_selection->isEnabled() && m_selection->isChecked();
        return choice;
    }
    QWidget* FirstOption() const { return m_fileEdit; }
    QList<const QWidget*> Options() const { return {m_fileEdit, m_lineList, m_all, m_selection}; }

  private:
    void OptionClicked() {
        const bool fileEdit = m_fileEdit->isChecked();
        m_all->setEnabled(fileEdit);
        m_selection->setEnabled(fileEdit);
    }

    QRadioButton* m_fileEdit;
    QRadioButton* m_lineList;
    QRadioButton* m_all;
    QRadioButton* m_selection;
};

// Qt's print dialog as both commands show it: printing to a file offered, page setup under
// Properties, no page range (its group is hidden whenever the dialog shows: the pages are few
// and printed whole, and what to print is the options' choice) and no collating, and a Help
// button.
class PrintDialog : public QPrintDialog {
  public:
    PrintDialog(QPrinter& printer, QWidget* owner, const QString& title,
                const std::function<void()>& help)
        : QPrintDialog(&printer, owner) {
        setWindowTitle(title);
        setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            QPushButton* helpButton =
                Tag(buttons->addButton(QDialogButtonBox::Help), ids::CtlHelpButton);
            helpButton->setText(QStringLiteral("&Help"));
            connect(helpButton, &QPushButton::clicked, this, help);
        }
    }

    void setVisible(bool visible) override {
        QPrintDialog::setVisible(visible);
        if (QWidget* range = findChild<QWidget*>(QStringLiteral("gbPrintRange")))
            range->setVisible(false);
    }
};

// Opens the dialog's lower half, where the option tabs are, with the tab of tab in front. The
// half opens with the button that the dialog's own button box holds for it.
void ShowOptionTab(QPrintDialog& dialog, QWidget* tab) {
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::ResetRole) b->click();
    for (QWidget* w = tab->parentWidget(); w; w = w->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
            tabs->setCurrentWidget(tab);
            break;
        }
}

// The small modeless dialog "Vaskor Print": the file's name, "is being spooled." and Cancel.
// Cancel (or Esc, or closing it) sets the abort flag, enables FileView again at once and closes
// the dialog. It belongs to FileView's window without being its child, which FileView's
// being disabled would disable too.
class SpoolingDialog : public QDialog {
  public:
    SpoolingDialog(QWidget* fileView, const QString& fileName, bool& abort)
        : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
          m_fileView(fileView),
          m_abort(abort) {
        setWindowTitle(QStringLiteral("Vaskor Print"));
        auto* name = new QLabel(fileName);
        name->setTextFormat(Qt::PlainText);
        name->setAlignment(Qt::AlignCenter);
        auto* spooled = new QLabel(QStringLiteral("is being spooled."));
        spooled->setAlignment(Qt::AlignCenter);
        auto* cancel = Tag(new QPushButton(QStringLiteral("Cancel")), ids::IdCancel);
        cancel->setDefault(true);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(name);
        layout->addWidget(spooled);
        layout->addWidget(cancel, 0, Qt::AlignCenter);
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        // Wide enough for its caption beside the window manager's buttons.
        setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) * 2 + 120);
        if (fileView) {
            winId();
            windowHandle()->setTransientParent(fileView->window()->windowHandle());
        }
    }

    void reject() override {
        m_abort = true;
        if (m_fileView) m_fileView->setEnabled(true);
        QDialog::reject();
    }

  private:
    QPointer<QWidget> m_fileView;
    bool& m_abort;
};

// Lets the events that wait be handled (the spooling dialog's Cancel among them). Returns true
// to go on printing, exactly while the abort flag is not set.
bool ABORTPROC(const bool& abort) {
    if (!abort) QApplication::processEvents();
    return !abort;
}

// The fonts: the body's is the printer's usual one, a fixed-pitch face of 10 points, whose
// characters fill the columns that the layout counts; the header's a serif face of 12 points.
QFont BodyFont() {
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(10);
    return font;
}

QFont HeaderFont() {
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(12);
    return font;
}

// Where a PDF file is written: a temporary file beside its target, put in its place only once
// the document is complete; otherwise it goes and the target stays as it was.
class PdfOutput {
  public:
    // Returns 0, or the errno that refused the temporary file.
    int Begin(QPrinter& printer) {
        m_target = printer.outputFileName();
        m_printer = &printer;
        if (m_target.isEmpty()) return ENOENT;
        std::string path = m_target.toStdString();
        if (FinalPath(path, m_final) != 0) m_final = path;
        const int error = m_temp.Create(DirectoryOf(m_final), 0666, true);
        if (error == 0) printer.setOutputFileName(QString::fromStdString(m_temp.Name()));
        return error;
    }
    // Returns 1 when the complete document is in the target's place.
    int Commit() {
        struct stat old {};
        if (m_temp.Flush() != 0) return 0;
        TempFile::Kept kept;
        if (::stat(m_final.c_str(), &old) == 0 && m_temp.TakeIdentity(m_final, old, kept) != 0)
            return 0;
        return m_temp.Place(m_final, true) == 0 ? 1 : 0;
    }
    ~PdfOutput() {
        if (m_printer) m_printer->setOutputFileName(m_target);
    }

  private:
    QPrinter* m_printer = nullptr;
    QString m_target;
    std::string m_final;
    TempFile m_temp;
};

// The width of the body font's characters, by which lines are counted and centred: the cell of
// the fixed-pitch face. Not the average the font records, which can be wider than each of its
// characters (Noto Sans Mono's is 8 % wider): lines would be cut short and centred texts set
// off to the left. Fontconfig does not even report every such face as fixed-pitch.
int BodyCharWidth(const QFontMetrics& body) {
    return body.horizontalAdvance(QLatin1Char('0'));
}

// The pages of one document and how they are drawn.
class PageWriter {
  public:
    PageWriter(QPrinter& printer, const PrintSource& source, bool lineList)
        : m_source(source), m_body(BodyFont(), &printer), m_header(HeaderFont(), &printer) {
        m_geometry = {printer.width(), printer.height(),
                      m_body.height() + std::max(m_body.leading(), 0), BodyCharWidth(m_body),
                      source.TabLength};
        m_headerTop = printer.logicalDpiY() * 12 / 72;
        m_lineList = lineList;
    }

    // Returns 1, or 0 when a page holds no more than 8 lines.
    int Measure() { return ComputePageMetrics(m_geometry, m_metrics); }
    const PageMetrics& Metrics() const { return m_metrics; }

    void DrawPage(QPainter& painter, const QStringList& lines, std::size_t page) const {
        const PagePlan plan = PlanPage(page, std::size_t(lines.size()), m_metrics);
        DrawHeader(painter);
        painter.setFont(BodyFont());
        if (plan.Subtitle && m_lineList)
            DrawLine(painter, SubtitleLine, 0,
                     FromU32(LineListSubtitle(ToU32(m_source.SearchText), m_metrics.CharsPerLine)));
        for (std::size_t i = 0; i < plan.LineCount; ++i) {
            const QString& line = lines[qsizetype(plan.FirstLine + i)];
            DrawLine(painter, plan.FirstBodyLine + int(i), 0,
                     FromU32(PrintedLine(ToU32(line), m_metrics)));
        }
        DrawLine(painter, m_metrics.PageNumberLine, plan.NumberX,
                 QString::fromStdString(plan.NumberText));
    }

  private:
    // The file's name centred with its top 12 points from the page's top; the date ending one
    // character before the right edge, at the same height.
    void DrawHeader(QPainter& painter) const {
        painter.setFont(HeaderFont());
        const int baseline = m_headerTop + m_header.ascent();
        const int width = m_geometry.PrintableWidth;
        painter.drawText((width - m_header.horizontalAdvance(m_source.FileName)) / 2, baseline,
                         m_source.FileName);
        painter.drawText(width - m_metrics.CharWidth - m_header.horizontalAdvance(m_source.Date),
                         baseline, m_source.Date);
    }

    void DrawLine(QPainter& painter, int pageLine, int x, const QString& text) const {
        if (text.trimmed().isEmpty()) return;
        painter.drawText(x, pageLine * m_metrics.LineHeight + m_body.ascent(), text);
    }

    const PrintSource& m_source;
    QFontMetrics m_body;
    QFontMetrics m_header;
    PageGeometry m_geometry;
    PageMetrics m_metrics;
    int m_headerTop = 0;
    bool m_lineList = false;
};

// The printing run: the pages of every copy, FileView disabled and the spooling dialog up
// meanwhile. Returns 1 when all were printed.
int PrintPages(QPrinter& printer, const PrintSource& source, const QStringList& lines,
               PageWriter& writer) {
    const std::size_t pages = PageCount(std::size_t(lines.size()), writer.Metrics());
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(printer.copyCount(), 1);
    QPointer<QWidget> fileView(source.Owner);
    if (fileView) fileView->setEnabled(false);
    bool abort = false;
    QPointer<SpoolingDialog> spooling = new SpoolingDialog(fileView, source.FileName, abort);
    spooling->setAttribute(Qt::WA_DeleteOnClose);
    spooling->show();
    g_printing = true;
    bool failed = false;
    PdfOutput pdf;
    if (printer.outputFormat() == QPrinter::PdfFormat) failed = pdf.Begin(printer) != 0;
    QPainter painter;
    failed = failed || !painter.begin(&printer);
    for (int copy = 0; copy < copies && !failed && !abort; ++copy) {
        for (std::size_t page = 0; page < pages && !failed; ++page) {
            if ((copy != 0 || page != 0) && !printer.newPage()) {
                failed = true;
                break;
            }
            writer.DrawPage(painter, lines, page);
            if (!ABORTPROC(abort)) break;
        }
    }
    if (abort) printer.abort();
    if (painter.isActive() && !painter.end()) failed = true;
    failed = failed || printer.printerState() == QPrinter::Error;
    if (!failed && !abort && printer.outputFormat() == QPrinter::PdfFormat)
        failed = pdf.Commit() == 0;
    g_printing = false;
    if (!abort) {
        if (fileView) fileView->setEnabled(true);
        delete spooling.data();
    }
    return !failed && !abort ? 1 : 0;
}

}  // namespace

int RunPrintDialog(QWidget* owner, QPrinter& printer, PrintChoice& choice,
                   const std::function<void()>& help) {
    PrintDialog dialog(printer, owner, QStringLiteral("Print"), help);
    auto* tab = new PrintOptionsTab;
    dialog.setOptionTabs({tab});
    ShowOptionTab(dialog, tab);
    // Qt's own controls give way where they share a letter with the options ("Output &file"
    // beside "&File Edit").
    QList<const QWidget*> ours = tab->Options();
    ours.push_back(DialogControl(dialog, ids::CtlHelpButton));
    MoveClashingMnemonics(dialog, ours);
    dialog.adjustSize();
    CenterDialog(&dialog, 0);
    tab->FirstOption()->setFocus();
    if (RunModalDialog(dialog) != QDialog::Accepted) return 0;
    choice = tab->Choice();
    return 1;
}

int RunPrintSetup(QWidget* owner, QPrinter& printer, const std::function<void()>& help) {
    PrintDialog dialog(printer, owner, QStringLiteral("Print Setup"), help);
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
    return RunModalDialog(dialog) == QDialog::Accepted ? 1 : 0;
}

QStringList PrintedLines(const EditView* edit, const LineView* lines, const PrintChoice& choice) {
    QStringList out;
    if (choice.LineList) {
        if (lines)
            for (int row = 0; row < lines->count(); ++row) out << lines->item(row)->text();
        return out;
    }
    if (!edit) return out;
    QString text = ToQString(DocumentText(*edit->document()));
    if (choice.Selection) {
        const TextRange range = edit->Selection();
        text = text.mid(qsizetype(range.Start), qsizetype(range.End - range.Start));
    }
    return SplitLines(text);
}

int PrintFile(QPrinter& printer, const PrintSource& source) {
    printer.setDocName(AppCaption() + QStringLiteral(" - ") + source.FileName);
    PrintChoice choice;
    if (RunPrintDialog(source.Owner, printer, choice, source.Help) == 0) return 1;
    const QStringList lines = PrintedLines(source.Edit, source.Lines, choice);
    if (lines.isEmpty()) return 1;
    PageWriter writer(printer, source, choice.LineList);
    if (writer.Measure() == 0) return 0;
    return PrintPages(printer, source, lines, writer);
}

bool Printing() {
    return g_printing;
}
