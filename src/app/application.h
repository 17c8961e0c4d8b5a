// The application object: what Vaskor's windows share. It owns the search session with its
// found-file table, the settings and the file they are kept in, the viewer font, the printer
// and the shell state (ui/shell.h). Each window is handed it when it is made and reaches
// another window only through it: FileView as the Shell it implements.
#pragma once

#include <memory>
#include <string>

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "search/findreplace.h"
#include "search/walk.h"
#include "settings/settings.h"
#include "ui/shell.h"

class MainWindow;
class QPrinter;

class Application : public Shell {
  public:
    // Reads the settings at settingsPath and starts the session from them, in the process's
    // working directory as the program was started.
    explicit Application(std::string settingsPath);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The search session: criteria, counters, the found-file table, the sort options and the
    // current directory. Its host and list are the main window's while that exists.
    SearchSession& Session() override { return m_session; }
    const SearchSession& Session() const { return m_session; }
    FoundFileTable& Table() { return m_session.Table; }
    const FoundFileTable& Table() const { return m_session.Table; }

    // The settings as read, changed by the windows: the viewer choices and FileView's window,
    // font and tabs. The values of the search ([Find], the sort options) are the session's;
    // saving takes them from there.
    Settings& AppSettings() override { return m_settings; }
    // How reading the settings file went at start-up: the file is reported when it was not read.
    const SettingsRead& SettingsReadResult() const { return m_settingsRead; }
    const std::string& SettingsPath() const { return m_settingsPath; }
    // The settings as they would be saved now: the values above with the session's.
    Settings CurrentSettings() const;
    // Writes CurrentSettings to the settings file. Returns 1, or 0 after the error box
    // "Unable to write <path>!" when it could not be written (the file is then as it was).
    int SaveSettings();

    // FileView's Find and Replace: the texts and options that stay from one FileView to the
    // next, and the pass and histories of the one open.
    FindReplaceState& FindReplace() override { return m_findReplace; }

    // FileView's font, made at start-up from the settings; the Font command changes it for
    // the rest of the session.
    const QFont& ViewerFont() const override { return m_viewerFont; }
    void SetViewerFont(const QFont& font) override { m_viewerFont = font; }

    // The printer FileView prints on, made at the first Print or Print Setup: what Print Setup
    // and the Print dialog choose serves every later Print until Vaskor ends.
    QPrinter& Printer() override;

    // The name of the file FileView took last (the FileView Settings dialog looks up its
    // associated program); "" before the first.
    const std::string& LastOpenedFile() const { return m_lastOpenedFile; }
    void SetLastOpenedFile(std::string name) { m_lastOpenedFile = std::move(name); }

    void NoteFilesChanged(const std::string& directory) override;
    std::string FilesRestored(const std::vector<std::string>& paths) override;

    // The main window, from its construction to its destruction.
    MainWindow* Main() const;
    void SetMain(MainWindow* window);

    // Shell: what FileView asks of the main window.
    FoundEntries* Entries() override;
    void FileViewMinimized(bool minimized) override;
    void FileViewClosed() override;
    // Shell: the review window of Replace All Files, made and shown.
    void OpenReview(QWidget* owner, ReviewSetup setup, ReviewTarget& target) override;

  private:
    std::string m_settingsPath;
    Settings m_settings;
    SettingsRead m_settingsRead;
    SearchSession m_session;
    FindReplaceState m_findReplace;
    QFont m_viewerFont;
    std::unique_ptr<QPrinter> m_printer;
    std::string m_lastOpenedFile;
    QPointer<MainWindow> m_main;
};
