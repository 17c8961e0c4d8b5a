// The review window of Replace All Files (303, REVIEWDLGPROC): a third top-level window, owned
// by the window that opened it and modal to it, that lists every change a run would make
// before any file is written. The changes are computed on a thread of their own and shown as
// they come: the files as a tree with their number of changes, below each file its changes,
// each with a check box; beside it the changed lines of the file chosen, before and after.
// Replace writes what is checked through the opener (ui/review.h); Cancel writes nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include <QPointer>
#include <QTimer>

#include "ui/commandwindow.h"
#include "ui/review.h"

class ChangedLinesView;
class QLabel;
class QPushButton;
class QSplitter;
class QTreeView;
class ReviewModel;
class ReviewStream;

class ReviewWindow : public CommandWindow {
    Q_OBJECT
  public:
    // Lines shown around each group of changes.
    static constexpr int ContextLines = 3;

    // Starts computing setup at once; shown by the caller.
    ReviewWindow(Shell& shell, QWidget* owner, ReviewSetup setup, ReviewTarget& target);
    ~ReviewWindow() override;

    // The window procedure: returns what the command answers (0).
    int REVIEWDLGPROC(int id, int code = 0, int lParam = 0);

    // Whether changes are still being computed; how many entries are done, of how many.
    bool Computing() const { return m_stream != nullptr; }
    std::size_t EntriesDone() const { return m_done; }
    std::size_t EntryCount() const { return m_entryCount; }
    // The parts, for tests and the benchmark.
    ReviewModel* Model() const { return m_model; }
    QTreeView* FilesPane() const { return m_files; }
    ChangedLinesView* LinesPane() const { return m_lines; }

    unsigned HelpContext() const override { return m_helpContext; }
    void SetHelpContext(unsigned context) override { m_helpContext = context; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    enum class End { Replace, Cancel, NothingFound };

    void BuildClient();
    QWidget* BuildFilesPane();
    QWidget* BuildButtons();
    void BuildKeys();
    void PlaceWindow(QWidget* owner);
    void TakeTheKeyboard();
    void StartComputing(ReviewSetup setup);

    void TakeComputed();
    void ComputingEnded();
    void StopComputing();
    void Finish(End end);

    void FileChosen();
    void ShowFile(int file);
    bool ReadText(int file, std::string& text, QString& note) const;
    void NoteLineTexts(int file, std::string_view text);
    void FileExpanded(int file);
    void GoToChange(int step);
    void UpdateCounts();
    int EscapeCommand() const;

    unsigned MenuConditions() const override;
    void FocusBack() override;

    Shell& m_shell;
    const FindRequest m_request;
    std::size_t m_entryCount = 0;
    std::string m_startText;  // the start file's, as the editor held it
    ReviewTarget& m_target;
    std::unique_ptr<ReviewStream> m_stream;  // while computing
    QTimer m_ticks;
    std::size_t m_done = 0;
    bool m_stopped = false;   // Esc ended the computing before every entry was done
    bool m_finished = false;  // the window is going: Replace, Cancel, or nothing found
    int m_shownFile = -1;
    unsigned m_helpContext = 0;
    QPointer<QWidget> m_previousWindow;  // the working window before the review

    ReviewModel* m_model = nullptr;
    QSplitter* m_panes = nullptr;
    QTreeView* m_files = nullptr;
    ChangedLinesView* m_lines = nullptr;
    QLabel* m_prompt = nullptr;
    QLabel* m_counts = nullptr;
    QPushButton* m_replace = nullptr;
};
