// Save As and Font over Qt's file and font dialogs, in their widget forms so that the
// questions, the file types and the Help button are Vaskor's.
#include "platform/qt/commondialogs.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QLineEdit>
#include <QPushButton>

#include "platform/qt/msgbox.h"
#include "vaskor_ids.h"

namespace {

void AddHelpButton(QDialog& dialog, const std::function<void()>& help) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons || !help) return;
    QPushButton* button = buttons->addButton(QDialogButtonBox::Help);
    button->setProperty("ctlId", ids::CtlBrowseHelp);
    QObject::connect(buttons, &QDialogButtonBox::helpRequested, &dialog, help);
}

// Qt's file dialog, asking through MessageBox before it replaces a file, and showing the
// files a type's own patterns match (the list's texts may name others).
class SaveDialog : public QFileDialog {
  public:
    explicit SaveDialog(const SaveFileRequest& request)
        : QFileDialog(request.Owner), m_request(request) {
        setOption(QFileDialog::DontUseNativeDialog);
        setOption(QFileDialog::DontConfirmOverwrite);
        setAcceptMode(QFileDialog::AcceptSave);
        setFileMode(QFileDialog::AnyFile);
        setWindowTitle(request.Title);
        QStringList labels;
        for (const auto& filter : request.Filters) labels << filter.first;
        setNameFilters(labels);
        setDefaultSuffix(request.DefaultExtension);
        // Qt gives the typed name the extension of each type chosen ("notes.txt" becomes
        // "notes.TXT", another file here, or "notes.*"); the name stays as typed instead.
        const int first = qBound(1, request.FilterIndex, int(labels.size())) - 1;
        if (!labels.isEmpty()) {
            selectNameFilter(labels[first]);
            UseFilter(labels[first]);
        }
        if (!request.File.isEmpty()) selectFile(request.File);
        m_name = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            types->installEventFilter(this);
            // The extension follows the type however it is chosen.
            if (request.ExtensionOfType)
                connect(types, &QComboBox::currentTextChanged, this, &SaveDialog::UseExtensionOf);
        }
        connect(this, &QFileDialog::filterSelected, this, &SaveDialog::UseFilter);
        AddHelpButton(*this, request.Help);
    }

    void accept() override {
        const QStringList files = selectedFiles();
        if (files.isEmpty()) return;
        const QFileInfo chosen(files.front());
        if (!chosen.isDir()) {
            const QString name = QDir::toNativeSeparators(chosen.filePath());
            if (!chosen.dir().exists()) {
                MessageBox(this, name + QStringLiteral("\nThe directory does not exist."),
                           windowTitle(), mb::IconExclamation | mb::Ok);
                return;
            }
            if (chosen.exists() &&
                MessageBox(this,
                           name + QStringLiteral(" already exists.\nDo you want to replace it?"),
                           windowTitle(), mb::IconExclamation | mb::YesNo) != ids::IdYes)
                return;
        }
        QFileDialog::accept();  // a directory is opened, a file chosen
    }

  protected:
    // A type is chosen only while its box has the focus, and the name cannot be typed then.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::FocusIn && m_name) m_typed = m_name->text();
        return QFileDialog::eventFilter(watched, event);
    }

  private:
    void UseFilter(const QString& label) {
        for (const auto& filter : m_request.Filters) {
            if (filter.first != label) continue;
            if (auto* model = findChild<QFileSystemModel*>())
                model->setNameFilters(filter.second.split(QLatin1Char(' ')));
            if (m_request.ExtensionOfType) UseExtensionOf(label);
        }
        if (m_name && !m_typed.isNull() && m_name->text() != m_typed) m_name->setText(m_typed);
    }

    // A name typed without an extension gets that of the type's first pattern ("*.csv": "csv").
    void UseExtensionOf(const QString& label) {
        for (const auto& filter : m_request.Filters)
            if (filter.first == label)
                setDefaultSuffix(
                    filter.second.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('.'), 1));
    }

    const SaveFileRequest& m_request;
    QLineEdit* m_name = nullptr;
    QString m_typed;  // the name as it was when the type box got the focus
};

}  // namespace

int GetSaveFileName(SaveFileRequest& request) {
    SaveDialog dialog(request);
    if (RunModalDialog(dialog) != QDialog::Accepted) return 0;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty()) return 0;
    request.File = files.front();
    request.FileTitle = QFileInfo(request.File).fileName();
    for (std::size_t i = 0; i < request.Filters.size(); ++i)
        if (request.Filters[i].first == dialog.selectedNameFilter())
            request.FilterIndex = int(i) + 1;
    return 1;
}

int ChooseFont(QWidget* owner, QFont& font, const std::function<void()>& help) {
    QFontDialog dialog(owner);
    dialog.setOptions(QFontDialog::DontUseNativeDialog | QFontDialog::MonospacedFonts);
    dialog.setWindowTitle(QStringLiteral("Font"));
    // The family the font resolves to, which the list holds ("Courier" may be another's name).
    QFont shown = font;
    shown.setFamily(QFontInfo(font).family());
    dialog.setCurrentFont(shown);
    AddHelpButton(dialog, help);
    if (RunModalDialog(dialog) != QDialog::Accepted) return 0;
    font = dialog.selectedFont();
    return 1;
}
