// The application object: what Vaskor's windows share. It owns the search session with its
// found-file table, the settings and the file they are kept in, the viewer font, the printer,
// the shell state (the window that gets F1, help mode, the help context F1 opens) and the slot
// of the one FileView. Each window is handed it when it is made and reaches another window
// only through it.
#pragma once

#include <memory>
#include <string>

#include <QFont>
#include <QPointer>
#include <QWidget>

#include "search/findreplace.h"
#include "search/walk.h"
#include "settings/settings.h"

class MainWindow;
class QPrinter;

class Application {
  public:
    // Reads the settings at settingsPath and starts the session from them, in the process's
    // working directory as the program was started.
    explicit Application(std::string settingsPath);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The search session: criteria, counters, the found-file table, the sort options and the
    // current directory. Its host and list are the main window's while that exists.
    SearchSession& Session() { return m_session; }
    const SearchSession& Session() const { return m_session; }
    FoundFileTable& Table() { return m_session.Table; }
    const FoundFileTable& Table() const { return m_session.Table; }

    // The settings as read, changed by the windows: the viewer choices and FileView's window,
    // font and tabs. The values of the search ([Find], the sort options) are the session's;
    // saving takes them from there.
    Settings& AppSettings() { return m_settings; }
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
    FindReplaceState& FindReplace() { return m_findReplace; }

    // FileView's font, made at start-up from the settings; the Font command changes it for
    // the rest of the session.
    const QFont& ViewerFont() const { return m_viewerFont; }
    void SetViewerFont(const QFont& font) { m_viewerFont = font; }

    // The printer FileView prints on, made at the first Print or Print Setup: what Print Setup
    // and the Print dialog choose serves every later Print until Vaskor ends.
    QPrinter& Printer();

    // The name of the file FileView took last (the FileView Settings dialog looks up its
    // associated program); "" before the first.
    const std::string& LastOpenedFile() const { return m_lastOpenedFile; }
    void SetLastOpenedFile(std::string name) { m_lastOpenedFile = std::move(name); }

    // The main window, from its construction to its destruction.
    MainWindow* Main() const;
    void SetMain(MainWindow* window);

    // The window that gets F1 and the keys of its accelerator table: the main window, FileView
    // while that is the working window, nullptr while the About box is open.
    QWidget* CurrentWindow() const { return m_current; }
    void SetCurrentWindow(QWidget* window) { m_current = window; }

    // Help mode: the next click or command gives help instead of acting; the help cursor is
    // shown while it is on.
    bool HelpMode() const { return m_helpMode; }
    void SetHelpMode(bool on);
    // The help context F1 opens when not 0: the highlighted menu item, or the command whose
    // dialog is open.
    unsigned PendingHelpContext() const { return m_pendingHelpContext; }
    void SetPendingHelpContext(unsigned context) { m_pendingHelpContext = context; }

    // The one FileView window. SetFileView takes it when it is made, while none exists; once
    // it is destroyed FileView() gives nullptr by itself, ClearFileView forgets it before.
    QWidget* FileView() const { return m_fileView; }
    bool HasFileView() const { return !m_fileView.isNull(); }
    void SetFileView(QWidget* window);
    void ClearFileView() { m_fileView.clear(); }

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
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_fileView;
    bool m_helpMode = false;
    unsigned m_pendingHelpContext = 0;
};
