// Printing from FileView, to PDF files read back with pdftotext: the page count at the
// lines-per-page boundary, the header with the file's name and date, the Line List's subtitle on
// the first page only, page numbers, long lines cut, Selection, Copies, the options of the Print
// dialog, Print Setup serving the next Print, the spooling dialog and its Cancel, the failures
// and their message, and help.
#include <sys/stat.h>
#include <utime.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <ctime>
#include <random>

#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "fileview/lineview.h"
#include "fileview/printing.h"
#include "gui_support.h"
#include "platform/intl.h"
#include "platform/qt/help.h"
#include "support/file_faults.h"
#include "vaskor_ids.h"

namespace {

const QByteArray kIni = "[Options]\nEditorQuery=2\n[FileView]\nWindowSize=10,10,700,560\n";

// Lines "L0001 text", "L0002 text", ... joined with line feeds, the last one ended too.
QByteArray NumberedLines(int count, const QByteArray& text = "needle") {
    QByteArray out;
    for (int i = 1; i <= count; ++i)
        out += "L" + QByteArray::number(i).rightJustified(4, '0') + " " + text + "\n";
    return out;
}

// The text of each page of a PDF file, laid out as printed.
QStringList PdfPages(const QString& pdf) {
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished() || tool.exitCode() != 0) return {};
    QStringList pages = QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// How many numbered lines ("L0001") a page's text holds.
int NumberedOn(const QString& page) {
    static const QRegularExpression numbered(QStringLiteral("\\bL\\d{4}\\b"));
    return int(page.count(numbered));
}

void CloseAndWaitFor(QWidget* window) {
    if (!window) return;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

// Queues the answer to the next modal dialog: work checks it and closes it.
void Answer(AnswerScript& script, const std::function<void(QDialog&)>& work) {
    script.Dialogs.push_back([work](QDialog& d) {
        work(d);
        return d.result();
    });
}

QAbstractButton* Button(QDialog& d, int id) {
    return static_cast<QAbstractButton*>(DialogControl(d, id));
}

// A main window over files of the test's own, with FileView opened on one of them; its boxes and
// dialogs are answered by a script.
struct Fixture {
    QTemporaryDir Files;
    AnswerScript Script;
    MainFixture Main{kIni};

    QString Path(const QString& name) const { return Files.filePath(name); }
    QString Pdf() const { return Path(QStringLiteral("out.pdf")); }
    MainWindow& Window() { return *Main.Window; }
    FileView* View() { return qobject_cast<FileView*>(Main.App->FileView()); }

    void Write(const QString& name, const QByteArray& bytes, std::time_t mtime = 0) {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        if (mtime != 0) {
            const utimbuf times{mtime, mtime};
            QCOMPARE(::utime(Path(name).toLocal8Bit().constData(), &times), 0);
        }
    }

    // Searches the files for text (the Find Results box accepted) and opens name in FileView.
    FileView* Open(const QString& name, const QString& text = QStringLiteral("needle")) {
        MainWindow& w = Window();
        static_cast<QComboBox*>(w.Control(ids::CtlDirectory))->setEditText(Files.path());
        static_cast<QComboBox*>(w.Control(ids::CtlFileNames))->setEditText(QStringLiteral("*.txt"));
        static_cast<QComboBox*>(w.Control(ids::CtlSearchText))->setEditText(text);
        w.MAINDLGBOXPROC(ids::CmdFindFiles);
        FileInfoListBox* list = w.FileInfoListControl();
        for (int row = 0; row < list->count(); ++row)
            if (list->Record(row) && QString::fromStdString(list->Record(row)->FileName) == name)
                list->setCurrentRow(row);
        w.MAINDLGBOXPROC(ids::CmdOpenSelectedFile);
        QApplication::processEvents();
        if (FileView* view = View()) {
            QApplication::setActiveWindow(view);
            QApplication::processEvents();
        }
        return View();
    }

    // Answers the next Print dialog: work sets its options, then the pages go to pdf.
    void AnswerPrint(const std::function<void(QDialog&)>& work = {}, QString pdf = QString()) {
        if (pdf.isNull()) pdf = Pdf();
        Script.Dialogs.push_back([pdf, work](QDialog& d) {
            if (work) work(d);
            QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
            printer->setOutputFormat(QPrinter::PdfFormat);
            printer->setOutputFileName(pdf);
            d.done(QDialog::Accepted);
            return d.result();
        });
    }

    // The PDF file as the test wrote it before printing, and no temporary file beside it.
    void ExpectOldPdf() {
        QFile old(Pdf());
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("the old PDF"));
        QCOMPARE(QDir(Files.path()).entryList({QStringLiteral("tmp*")}, QDir::Files),
                 QStringList());
    }

    // Prints from FileView as Ctrl+P does; returns the pages printed.
    QStringList Print() {
        View()->DISPLAYDLGPROC(ids::CmdFvPrint, ids::NotifyAccelerator);
        QApplication::processEvents();
        return PdfPages(Pdf());
    }
};

// Clicks Cancel in the spooling dialog as soon as it shows, and tells what it showed then.
struct SpoolingCanceller {
    QTimer Timer;
    QStringList Texts;
    bool FileViewEnabled = true;

    explicit SpoolingCanceller(QWidget* fileView) {
        Timer.setInterval(0);
        QObject::connect(&Timer, &QTimer::timeout, [this, fileView] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* d = qobject_cast<QDialog*>(w);
                if (!d || !d->isVisible() || d->windowTitle() != QStringLiteral("Vaskor Print"))
                    continue;
                for (const QLabel* label : d->findChildren<QLabel*>()) Texts << label->text();
                FileViewEnabled = fileView->isEnabled();
                Timer.stop();
                Button(*d, ids::IdCancel)->click();
            }
        });
        Timer.start();
    }
};

}  // namespace

class PrintingTest : public QObject {
    Q_OBJECT
  private slots:
    void PageCountAtTheBoundary();
    void HeaderPageNumbersAndLongLines();
    void LineListSubtitleOnTheFirstPage();
    void PrintsTheFileFileViewShows();
    void OptionsAndSelection();
    void Copies();
    void PrintSetupServesTheNextPrint();
    void NothingToPrintOrCancelled();
    void CancelWhileSpooling();
    void Failures();
    void PdfFileStepFailuresKeepTheOldFile_data();
    void PdfFileStepFailuresKeepTheOldFile();
    void PdfFileKilledAtRandomMoments();
    void Help();
};

// A file of exactly as many lines as a page holds prints on one page; one more line makes two.
void PrintingTest::PageCountAtTheBoundary() {
    int perPage = 0;
    {
        Fixture f;
        f.Write(QStringLiteral("long.txt"), NumberedLines(200));
        QVERIFY(f.Open(QStringLiteral("long.txt")));
        f.AnswerPrint();
        const QStringList pages = f.Print();
        QVERIFY2(pages.size() > 1, "pdftotext (poppler-utils) could not read the pages");
        perPage = NumberedOn(pages[0]);
        QVERIFY(perPage > 20);
        QCOMPARE(NumberedOn(pages[1]), perPage);
        QVERIFY(
            pages[1].contains(QStringLiteral("L%1 ").arg(perPage + 1, 4, 10, QLatin1Char('0'))));
        CloseAndWaitFor(f.View());
    }
    for (int lines : {perPage, perPage + 1}) {
        Fixture f;
        f.Write(QStringLiteral("a.txt"), NumberedLines(lines));
        QVERIFY(f.Open(QStringLiteral("a.txt")));
        f.AnswerPrint();
        const QStringList pages = f.Print();
        QCOMPARE(pages.size(), lines == perPage ? 1 : 2);
        QCOMPARE(NumberedOn(pages.join(QString())), lines);
        CloseAndWaitFor(f.View());
    }
}

// Each page has the file's name with its case and the record's date in the user's short date
// form above the body, and "-n-" below it; an EditView line wider than the page is cut, not
// wrapped; tabs go to the tab stops.
void PrintingTest::HeaderPageNumbersAndLongLines() {
    IntlSettings intl;
    intl.iDate = 1;
    intl.sDate = '.';
    IntlOverride dayMonthYear(intl);
    Fixture f;
    std::tm date{};
    date.tm_year = 96, date.tm_mon = 11, date.tm_mday = 1, date.tm_hour = 12;
    QByteArray text = NumberedLines(150);
    text.insert(0, "wide " + QByteArray(300, 'x') + "TAIL\n" + "a\tb\tneedle\n");
    f.Write(QStringLiteral("MixedCase.txt"), text, std::mktime(&date));
    QVERIFY(f.Open(QStringLiteral("MixedCase.txt")));
    f.AnswerPrint();
    const QStringList pages = f.Print();
    QCOMPARE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        const QStringList lines = pages[i].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY(lines.first().contains(QStringLiteral("MixedCase.txt")));
        QVERIFY(lines.first().trimmed().endsWith(QStringLiteral("1.12.96")));
        QCOMPARE(lines.last().trimmed(), QStringLiteral("-%1-").arg(i + 1));
        QVERIFY(!pages[i].contains(QStringLiteral("List of lines")));
    }
    QVERIFY(!pages.join(QString()).contains(QStringLiteral("TAIL")));
    static const QRegularExpression run(QStringLiteral("wide (x+)"));
    const QRegularExpressionMatch wide = run.match(pages[0]);
    QVERIFY(wide.hasMatch());
    QVERIFY(wide.captured(1).size() > 60 && wide.captured(1).size() < 300);
    QVERIFY(pages[0].contains(QStringLiteral("a   b   needle")));
    // The whole file: every line once, in order, across the pages.
    QCOMPARE(NumberedOn(pages.join(QString())), 150);
    QVERIFY(pages[2].contains(QStringLiteral("L0150 needle")));
    CloseAndWaitFor(f.View());
}

// The Line List prints its entries with "List of lines containing '<search text>'." centred on
// the first page only.
void PrintingTest::LineListSubtitleOnTheFirstPage() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), NumberedLines(150, "x needle") + NumberedLines(20, "other"));
    QVERIFY(f.Open(QStringLiteral("a.txt")));
    QCOMPARE(f.View()->LineViewPane()->count(), 150);
    f.AnswerPrint([](QDialog& d) { Button(d, ids::CtlPrintLineList)->click(); });
    const QStringList pages = f.Print();
    QCOMPARE(pages.size(), 3);
    const QString subtitle = QStringLiteral("List of lines containing 'needle'.");
    QCOMPARE(pages[0].count(subtitle), 1);
    QVERIFY(!pages[1].contains(subtitle));
    QVERIFY(!pages[2].contains(subtitle));
    // Centred as the file's name above it is.
    auto centre = [&pages](const QString& text) {
        for (const QString& line : pages[0].split(QLatin1Char('\n')))
            if (line.contains(text)) return line.indexOf(text) + text.size() / 2.0;
        return -100.0;
    };
    QVERIFY(qAbs(centre(subtitle) - centre(QStringLiteral("a.txt"))) <= 2);
    QVERIFY(!pages.join(QString()).contains(QStringLiteral("other")));
    QVERIFY(pages[0].contains(QRegularExpression(QStringLiteral("00001:\\s+L0001 x needle"))));
    QVERIFY(pages[2].contains(QStringLiteral("-3-")));
    CloseAndWaitFor(f.View());
}

// The pages name the file FileView shows, with its own date, whichever entry the File Info List
// has selected since, and also once the list is cleared.
void PrintingTest::PrintsTheFileFileViewShows() {
    IntlOverride monthDayYear(IntlSettings{});
    Fixture f;
    std::tm date{};
    date.tm_year = 99, date.tm_mon = 0, date.tm_mday = 2, date.tm_hour = 12;
    f.Write(QStringLiteral("shown.txt"), "needle\n", std::mktime(&date));
    f.Write(QStringLiteral("other.txt"), "needle\n");
    FileView* v = f.Open(QStringLiteral("shown.txt"));
    QVERIFY(v);
    FileInfoListBox* list = f.Window().FileInfoListControl();
    list->setCurrentRow(list->currentRow() == 0 ? 1 : 0);
    f.AnswerPrint();
    QStringList pages = f.Print();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("shown.txt")));
    QVERIFY(pages[0].contains(QStringLiteral("1/2/99")));
    QVERIFY(!pages[0].contains(QStringLiteral("other.txt")));
    f.Window().MAINDLGBOXPROC(ids::CmdClearFileInfoList);
    QFile::remove(f.Pdf());
    f.AnswerPrint();
    pages = f.Print();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("shown.txt")));
    CloseAndWaitFor(v);
}

// The dialog opens with "&File Edit" chosen and focused, "&All" chosen and "S&election"
// disabled; a click on either option enables the range exactly while "&File Edit" is chosen.
// "S&election" prints EditView's selected text only.
void PrintingTest::OptionsAndSelection() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "alpha needle\nbeta\ngamma\ndelta\n");
    FileView* v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    const QString text = v->EditViewPane()->toPlainText();
    v->EditViewPane()->SelectShown({std::size_t(text.indexOf(QStringLiteral("beta"))),
                                    std::size_t(text.indexOf(QStringLiteral("delta")))});
    f.AnswerPrint([](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Print"));
        // Qt's "Output &file" gives way to Vaskor's own "&File Edit": each letter one control.
        QCOMPARE(Button(d, ids::CtlPrintFileEdit)->text(), QStringLiteral("&File Edit"));
        QVERIFY2(MnemonicClashes(d).isEmpty(), qPrintable(MnemonicClashes(d).join(QLatin1Char(','))));
        QVERIFY(Button(d, ids::CtlPrintFileEdit)->isChecked());
        QCOMPARE(d.focusWidget(), DialogControl(d, ids::CtlPrintFileEdit));
        QVERIFY(DialogControl(d, ids::CtlPrintFileEdit)->isVisible());
        QVERIFY(Button(d, ids::CtlPrintAll)->isChecked());
        QVERIFY(!Button(d, ids::CtlPrintSelection)->isEnabled());
        Button(d, ids::CtlPrintLineList)->click();
        QVERIFY(!Button(d, ids::CtlPrintAll)->isEnabled());
        QVERIFY(!Button(d, ids::CtlPrintSelection)->isEnabled());
        Button(d, ids::CtlPrintFileEdit)->click();
        QVERIFY(Button(d, ids::CtlPrintAll)->isEnabled());
        QVERIFY(Button(d, ids::CtlPrintSelection)->isEnabled());
        Button(d, ids::CtlPrintSelection)->click();
    });
    const QStringList pages = f.Print();
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages[0].contains(QStringLiteral("beta")));
    QVERIFY(pages[0].contains(QStringLiteral("gamma")));
    QVERIFY(!pages[0].contains(QStringLiteral("alpha")));
    QVERIFY(!pages[0].contains(QStringLiteral("delta")));
    QVERIFY(f.Script.Boxes.empty());
    CloseAndWaitFor(v);
}

// Every copy asked for is printed whole, numbered from 1.
void PrintingTest::Copies() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), NumberedLines(100));
    QVERIFY(f.Open(QStringLiteral("a.txt")));
    f.AnswerPrint([](QDialog& d) { static_cast<QPrintDialog&>(d).printer()->setCopyCount(2); });
    const QStringList pages = f.Print();
    QCOMPARE(pages.size(), 4);
    QStringList numbers;
    for (const QString& page : pages)
        numbers << page.split(QLatin1Char('\n'), Qt::SkipEmptyParts).last().trimmed();
    QCOMPARE(numbers, (QStringList{QStringLiteral("-1-"), QStringLiteral("-2-"),
                                   QStringLiteral("-1-"), QStringLiteral("-2-")}));
    QCOMPARE(NumberedOn(pages.join(QString())), 200);
    CloseAndWaitFor(f.View());
}

// Print Setup is the print dialog without the options, confirmed with OK, printing nothing; the
// printer and its settings it chose serve the next Print, and still do in the next FileView.
void PrintingTest::PrintSetupServesTheNextPrint() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), NumberedLines(5));
    FileView* v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    const QString pdf = f.Pdf();
    Answer(f.Script, [pdf](QDialog& d) {
        QCOMPARE(d.windowTitle(), QStringLiteral("Print Setup"));
        QVERIFY(!DialogControl(d, ids::CtlPrintFileEdit));
        QStringList buttons;
        for (const QPushButton* b : d.findChildren<QPushButton*>()) buttons << b->text();
        QVERIFY(buttons.contains(QStringLiteral("OK")));
        QVERIFY(!buttons.contains(QStringLiteral("&Print")));
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        printer->setPageOrientation(QPageLayout::Landscape);
        d.done(QDialog::Accepted);
    });
    v->DISPLAYDLGPROC(ids::CmdFvPrintSetup);
    QVERIFY(!QFile::exists(pdf));
    CloseAndWaitFor(v);

    v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    Answer(f.Script, [](QDialog& d) { d.done(QDialog::Accepted); });
    v->DISPLAYDLGPROC(ids::CmdFvPrint);
    QCOMPARE(PdfPages(pdf).size(), 1);
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY(info.waitForFinished());
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"));
    const QRegularExpressionMatch m = size.match(QString::fromUtf8(info.readAllStandardOutput()));
    QVERIFY(m.hasMatch());
    QVERIFY(m.captured(1).toDouble() > m.captured(2).toDouble());
    CloseAndWaitFor(v);
}

// A cancelled Print dialog and a file with no lines print nothing and say nothing; the focus
// goes back to FileView's pane.
void PrintingTest::NothingToPrintOrCancelled() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    f.Write(QStringLiteral("empty.txt"), "");
    FileView* v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    Answer(f.Script, [](QDialog& d) { d.reject(); });
    f.Print();
    QVERIFY(!QFile::exists(f.Pdf()));
    QCOMPARE(v->focusWidget(), static_cast<QWidget*>(v->LineViewPane()));
    CloseAndWaitFor(v);

    v = f.Open(QStringLiteral("empty.txt"), QString());
    QVERIFY(v);
    f.AnswerPrint();
    f.Print();
    QVERIFY(!QFile::exists(f.Pdf()));
    QVERIFY(f.Script.Boxes.empty());
    QCOMPARE(v->HelpContext(), 0u);
    CloseAndWaitFor(v);
}

// While the pages print, FileView is disabled and "Vaskor Print" says the file "is being
// spooled."; its Cancel stops the job: FileView is enabled again, a PDF file that was there is
// left as it was, and "Could not print file %s" follows.
void PrintingTest::CancelWhileSpooling() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), NumberedLines(300));
    f.Write(QStringLiteral("out.pdf"), "the old PDF");
    FileView* v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    f.AnswerPrint();
    SpoolingCanceller canceller(v);
    f.Print();
    QCOMPARE(canceller.Texts,
             (QStringList{QStringLiteral("a.txt"), QStringLiteral("is being spooled.")}));
    QVERIFY(!canceller.FileViewEnabled);
    QVERIFY(v->isEnabled());
    f.ExpectOldPdf();
    QCOMPARE(f.Script.Boxes.size(), std::size_t(1));
    QCOMPARE(f.Script.LastText(), QStringLiteral("Could not print file a.txt"));
    QCOMPARE(f.Script.Boxes[0].Request.Caption, QStringLiteral("Vaskor"));
    QCOMPARE(f.Script.Boxes[0].Request.Icon, BoxIcon::Exclamation);
    QCOMPARE(f.Script.Boxes[0].Request.Owner, static_cast<QWidget*>(v));
    CloseAndWaitFor(v);
}

// A page too small for more than 8 lines, and a PDF file in a directory that is not there, fail
// with the message; nothing is written.
void PrintingTest::Failures() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), NumberedLines(10));
    FileView* v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    f.AnswerPrint([](QDialog& d) {
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        printer->setPageLayout(QPageLayout(QPageSize(QSizeF(100, 100), QPageSize::Point),
                                           QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    });
    f.Print();
    QVERIFY(!QFile::exists(f.Pdf()));
    QCOMPARE(f.Script.LastText(), QStringLiteral("Could not print file a.txt"));
    QVERIFY(v->isEnabled());

    f.AnswerPrint({}, f.Path(QStringLiteral("missing/out.pdf")));
    v->DISPLAYDLGPROC(ids::CmdFvPrint);
    QCOMPARE(f.Script.Boxes.size(), std::size_t(2));
    QCOMPARE(f.Script.LastText(), QStringLiteral("Could not print file a.txt"));
    QVERIFY(!QFileInfo::exists(f.Path(QStringLiteral("missing"))));
    QVERIFY(v->isEnabled());
    CloseAndWaitFor(v);
}

void PrintingTest::PdfFileStepFailuresKeepTheOldFile_data() {
    QTest::addColumn<int>("step");
    QTest::newRow("temporary file") << int(FileStep::CreateTemp);
    QTest::newRow("flush") << int(FileStep::Flush);
    QTest::newRow("permissions") << int(FileStep::Permissions);
    QTest::newRow("close") << int(FileStep::Close);
    QTest::newRow("rename") << int(FileStep::Rename);
}

// A PDF file is replaced only when the new one is whole and in place: whichever step of putting
// it there fails, the old file stays, no temporary file is left, and the failure is told.
void PrintingTest::PdfFileStepFailuresKeepTheOldFile() {
    QFETCH(int, step);
    Fixture f;
    f.Write(QStringLiteral("a.txt"), NumberedLines(100));
    f.Write(QStringLiteral("out.pdf"), "the old PDF");
    FileView* v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    f.AnswerPrint();
    {
        FileFault fault(FileStep(step), EIO);
        f.Print();
    }
    f.ExpectOldPdf();
    QCOMPARE(f.Script.LastText(), QStringLiteral("Could not print file a.txt"));
    CloseAndWaitFor(v);
}

// A real process printing to a PDF file that is there, killed at random moments: the file is
// always the old one or the whole new document.
void PrintingTest::PdfFileKilledAtRandomMoments() {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    auto start = [&pdf](QProcess& child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VASKOR_PRINT_CHILD"), pdf);
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        return child.waitForStarted();
    };
    auto writeOld = [&pdf] {
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old PDF");
    };
    writeOld();
    QElapsedTimer timer;
    timer.start();
    {
        QProcess child;
        QVERIFY(start(child));
        QVERIFY(child.waitForFinished(60000));
        QCOMPARE(child.exitCode(), 0);
    }
    const qint64 duration = timer.elapsed();
    const int pages = int(PdfPages(pdf).size());
    QVERIFY(pages > 3);
    std::mt19937 random(2024);
    int killedMidway = 0;
    for (int round = 0; round < 12; ++round) {
        writeOld();
        QProcess child;
        QVERIFY(start(child));
        QThread::msleep(std::uniform_int_distribution<long>(0, duration)(random));
        child.kill();
        QVERIFY(child.waitForFinished(60000));
        killedMidway += child.exitStatus() == QProcess::CrashExit;
        QFile now(pdf);
        QVERIFY(now.open(QIODevice::ReadOnly));
        if (now.readAll() != "the old PDF")
            QVERIFY2(PdfPages(pdf).size() == pages, qPrintable(QString::number(round)));
        for (const QString& temp : QDir(dir.path()).entryList({QStringLiteral("tmp*")}))
            QFile::remove(dir.filePath(temp));  // what a kill may leave: never the target
    }
    QVERIFY(killedMidway > 0);
}

// The Print dialog's Help button and F1 in it open Print's topic; Print Setup's open its own.
void PrintingTest::Help() {
    Fixture f;
    f.Write(QStringLiteral("a.txt"), "needle\n");
    FileView* v = f.Open(QStringLiteral("a.txt"));
    QVERIFY(v);
    unsigned shown = 0;
    for (int command : {ids::CmdFvPrint, ids::CmdFvPrintSetup}) {
        Answer(f.Script, [&shown](QDialog& d) {
            Button(d, ids::CtlHelpButton)->click();
            QApplication::processEvents();
            shown = ActiveHelpWindow() ? ActiveHelpWindow()->CurrentContext() : 0;
            d.reject();
        });
        v->DISPLAYDLGPROC(command);
        QCOMPARE(shown, unsigned(command));
        WinHelp(nullptr, HelpCommand::Quit);
    }
    Answer(f.Script, [&shown](QDialog& d) {
        QApplication::setActiveWindow(&d);
        QTest::keyClick(d.focusWidget(), Qt::Key_F1);
        QApplication::processEvents();
        shown = ActiveHelpWindow() ? ActiveHelpWindow()->CurrentContext() : 0;
        d.reject();
    });
    v->DISPLAYDLGPROC(ids::CmdFvPrint);
    QCOMPARE(shown, unsigned(ids::CmdFvPrint));
    WinHelp(nullptr, HelpCommand::Quit);
    CloseAndWaitFor(v);
}

namespace {

// The child of PdfFileKilledAtRandomMoments: prints a text of 1200 lines to the PDF file pdf
// through PrintFile, its Print dialog answered. Returns 0 when it printed.
int PrintInChild(int argc, char** argv, const QString& pdf) {
    QApplication app(argc, argv);
    EditView edit(nullptr, false);
    edit.ShowBytes(NumberedLines(1200).toStdString());
    AnswerScript script;
    script.Dialogs.push_back([&pdf](QDialog& d) {
        QPrinter* printer = static_cast<QPrintDialog&>(d).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf);
        d.done(QDialog::Accepted);
        return d.result();
    });
    PrintSource source;
    source.Edit = &edit;
    source.FileName = QStringLiteral("a.txt");
    QPrinter printer(QPrinter::HighResolution);
    return PrintFile(printer, source) == 1 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (const char* pdf = std::getenv("VASKOR_PRINT_CHILD"))
        return PrintInChild(argc, argv, QString::fromLocal8Bit(pdf));
    QApplication app(argc, argv);
    PrintingTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "printing_test.moc"
