// Save and Save As: EditView's text written back in the file's own encoding and line ends
// through the atomic replace, after the question when another program has changed the file;
// the Save As dialog; and the messages of a save that wrote nothing.
#include <algorithm>
#include <cstring>

#include <QFile>
#include <QTextCursor>
#include <QTextDocument>

#include "fileview/editview.h"
#include "fileview/fileview.h"
#include "ui/shell.h"
#include "platform/editfile.h"
#include "platform/qt/commondialogs.h"
#include "platform/qt/help.h"
#include "platform/qt/msgbox.h"
#include "ui/displaytext.h"
#include "ui/errorbox.h"
#include "vaskor_ids.h"

namespace {

QString DecodePath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string EncodePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Why the selected character cannot be saved: the encoding by its name where the encoding is
// what lacks it.
QString UnwritableReason(const QString& selected, TextEncoding encoding) {
    const char32_t c = selected.isEmpty() ? 0 : selected.toUcs4().value(0);
    const QString code = QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
    std::string unused;
    const bool lacks = c > 0x7F && !AppendChar(c, encoding, unused) && (c < 0xD800 || c > 0xDFFF);
    if (lacks)
        return QStringLiteral(
                   "The selected character (%1) cannot be written in %2, the encoding of this "
                   "file.")
            .arg(code, QString::fromLatin1(EncodingName(encoding)));
    return QStringLiteral("The selected character (%1) cannot be written to this file.").arg(code);
}

}  // namespace

void FileView::SetModified(bool modified) {
    m_state.Modified = modified;
    if (m_editView) m_editView->document()->setModified(modified);
}

int FileView::Save() {
    if (!m_state.FileLoaded || !m_editView) return 0;
    if (m_file.FilePath.empty()) return SaveAs(ids::CmdFvSave);
    const QString name = DecodeName(m_file.FileName);
    if (m_editView->isReadOnly()) {
        // What cannot be written back exactly is not written at all.
        ShowMessage(this, QStringLiteral("%s"),
                    FormatOne(QStringLiteral("Could not save file %s"), name) + QLatin1Char('\n') +
                        QString::fromStdString(m_editView->ReadOnlyReason()));
        FocusPaneControl();
        return 0;
    }
    int error = 0;
    const int result = SaveEditText(m_file.FilePath, &error);
    if (result == 1) {
        m_state.Modified = false;
        ShowMessage(nullptr, QStringLiteral("%s saved"), name);
    } else {
        ReportSaveFailure(FormatOne(QStringLiteral("Could not save file %s"), name), result, error);
    }
    FocusPaneControl();
    UpdateToolbar();
    return result == 1 ? 1 : 0;
}

// The chosen name becomes the file's only when the text was written there.
int FileView::SaveAs(int helpContext) {
    if (!m_state.FileLoaded || !m_editView) return 0;
    m_helpContext = helpContext;
    std::string path = m_file.FilePath;
    std::string name = m_file.FileName;
    if (ChooseSaveName(path, name) == 0) return 0;
    int error = 0;
    const int result = SaveEditText(path, &error);
    const QString shown = DecodeName(name);
    if (result != 1) {
        ReportSaveFailure(FormatOne(QStringLiteral("Could not save file in %s"), shown), result,
                          error);
        return 0;
    }
    m_file.FilePath = path;
    m_file.FileName = name;
    m_state.Modified = false;
    ShowMessage(nullptr, QStringLiteral("File saved as %s"), shown);
    UpdateToolbar();
    return 1;
}

int FileView::ChooseSaveName(std::string& path, std::string& name) {
    SaveFileRequest request;
    request.Owner = this;
    request.Filters = {{QStringLiteral("Text Files (*.TXT)"), QStringLiteral("*.TXT")},
                       {QStringLiteral("All Files (*.*)"), QStringLiteral("*")}};
    request.FilterIndex = 1;
    request.File = DecodePath(path);
    request.DefaultExtension = QStringLiteral("txt");
    request.Help = [this] {
        if (m_helpContext != 0) WinHelp(this, HelpCommand::Context, unsigned(m_helpContext));
    };
    if (GetSaveFileName(request) == 0) return 0;
    path = EncodePath(request.File);
    name = EncodePath(request.FileTitle);
    return 1;
}

int FileView::SaveEditText(const std::string& path, int* error) {
    if (error) *error = 0;
    if (!m_editView) return 0;
    std::string bytes;
    std::size_t bad = 0;
    if (m_editView->SaveBytes(bytes, &bad) != 1) {
        QTextCursor c = m_editView->textCursor();
        c.setPosition(int(bad));
        c.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
        m_editView->setTextCursor(c);
        m_editView->RevealSelection();
        return SaveUnencodable;
    }
    if (path == m_identityPath && DiskFileChanged(path, m_identity)) {
        const QString question = FormatOne(
            QStringLiteral(
                "File %s\nwas changed by another program since it was opened.\nOverwrite it?"),
            DecodeName(path.substr(path.rfind('/') + 1)));
        if (MessageBox(this, question, AppCaption(), mb::YesNo | mb::IconExclamation) != ids::IdYes)
            return SaveDeclined;
    }
    const ReplaceResult saved = SaveEditFile(path, bytes);
    if (saved.Result != 1) {
        if (error) *error = saved.Error;
        return 0;
    }
    m_identity = saved.Written;
    m_identityPath = path;
    // The File Info List's entry of the file shows its new size and time.
    m_app.NoteFilesChanged(path.substr(0, std::max<std::size_t>(path.rfind('/'), 1)));
    return 1;
}

// A save that the file system refused shows the message with the system's reason on its second
// line (and in the prompt field); a character that cannot be written is named; a declined overwrite says
// nothing.
void FileView::ReportSaveFailure(const QString& message, int result, int error) {
    if (result == SaveDeclined) return;
    if (result == SaveUnencodable) {
        ShowMessage(this, QStringLiteral("%s"),
                    message + QLatin1Char('\n') +
                        UnwritableReason(m_editView->textCursor().selectedText(),
                                         m_editView->Format().Encoding));
        return;
    }
    if (error == 0) {
        ShowMessage(this, QStringLiteral("%s"), message);
        return;
    }
    // The reason on the box's second line, whole; the prompt field may cut it.
    const QString reason = QString::fromLocal8Bit(std::strerror(error));
    SetField(ids::CtlFvPrompt, message + QStringLiteral(": ") + reason);
    ShowMessage(this, QStringLiteral("%s"), message + QLatin1Char('\n') + reason);
}
