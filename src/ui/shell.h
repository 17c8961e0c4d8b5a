// The application as its windows see it: what they share and what one window asks of another.
// The application implements it and hands it to each window when the window is made; a window
// never reaches another window's widgets, only this. The shell state itself (the working
// window, help mode, the help context F1 opens, the one FileView) is kept here.
#pragma once

#include <string>
#include <vector>

#include <QPointer>
#include <QWidget>

class FoundEntries;
class QFont;
class QPrinter;
class ReviewTarget;
struct FindReplaceState;
struct ReviewSetup;
struct SearchSession;
struct Settings;

class Shell {
  public:
    virtual ~Shell();

    // The search session: criteria, counters, the found-file table and the current directory.
    virtual SearchSession& Session() = 0;
    // The settings as read, changed by the windows.
    virtual Settings& AppSettings() = 0;
    // FileView's Find and Replace: what stays from one FileView to the next.
    virtual FindReplaceState& FindReplace() = 0;
    // FileView's font for the rest of the session.
    virtual const QFont& ViewerFont() const = 0;
    virtual void SetViewerFont(const QFont& font) = 0;
    // The printer every Print and Print Setup uses until Vaskor ends.
    virtual QPrinter& Printer() = 0;
    // The entries of the File Info List, or nullptr while there is no main window.
    virtual FoundEntries* Entries() = 0;
    // FileView was minimised (true) or restored: the main window goes with it, and the
    // working window is the one that shows.
    virtual void FileViewMinimized(bool minimized) = 0;
    // FileView is going: the main window is the working window again and gets the keyboard.
    virtual void FileViewClosed() = 0;
    // A file in directory was just written (a save, a replace; "" for files the watched
    // directories tell of): the File Info List's entries take their files' changes now.
    virtual void NoteFilesChanged(const std::string& directory) = 0;
    // Undo Replace All Files put the files at paths back: their File Info List entries take the
    // change, and FileView, when it shows one of them, shows it again as it now is. When
    // FileView holds unsaved changes to it, nothing is loaded over them and the name FileView
    // gives the file is returned; "" otherwise.
    virtual std::string FilesRestored(const std::vector<std::string>& paths) = 0;
    // Opens the review window of Replace All Files, owned by owner and modal to it and the
    // windows above it, which starts computing setup at once. target hears of its end and must
    // outlive it.
    virtual void OpenReview(QWidget* owner, ReviewSetup setup, ReviewTarget& target) = 0;

    // The window that gets F1 and the keys of its accelerator table: the main window, FileView
    // while that is the working window, nullptr while the About box is open.
    QWidget* CurrentWindow() const { return m_current; }
    void SetCurrentWindow(QWidget* window) { m_current = window; }

    // Help mode: the next click or command gives help instead of acting; the help cursor is
    // shown while it is on.
    bool HelpMode() const { return m_helpMode; }
    void SetHelpMode(bool on);
    // The help context F1 opens in the main window when not 0: the highlighted menu item, or
    // the command whose dialog is open.
    unsigned PendingHelpContext() const { return m_pendingHelpContext; }
    void SetPendingHelpContext(unsigned context) { m_pendingHelpContext = context; }

    // The one FileView window. SetFileView takes it when it is made, while none exists; once
    // it is destroyed FileView() gives nullptr by itself, ClearFileView forgets it before.
    QWidget* FileView() const { return m_fileView; }
    bool HasFileView() const { return !m_fileView.isNull(); }
    void SetFileView(QWidget* window);
    void ClearFileView() { m_fileView.clear(); }

  private:
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_fileView;
    bool m_helpMode = false;
    unsigned m_pendingHelpContext = 0;
};
