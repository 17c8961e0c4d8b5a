// The review window's pane of changed lines: for the file chosen, each group of changes with
// its line numbers, every changed line before (-) and after (+) with the replaced spans marked
// inside it, and lines around them; or a note that says why no lines are shown. Read-only; the
// change chosen in the tree is selected in it. Its colours come from its palette.
#pragma once

#include <map>
#include <string_view>
#include <utility>

#include <QPlainTextEdit>

#include "fileview/engine/replacereview.h"
#include "platform/qt/colours.h"

// A piece of a row's bytes as text, its file's encoding given.
QString ShownBytes(std::string_view bytes, TextEncoding encoding);
// A row's bytes as they are shown: without the CR of a CR LF line end.
std::string_view RowText(const ReviewRow& row);
// The contrast of two colours as WCAG 2 measures it: from 1 (the same) to 21 (black on white).
double ContrastRatio(const QColor& a, const QColor& b);

class ChangedLinesView : public QPlainTextEdit {
    Q_OBJECT
  public:
    explicit ChangedLinesView(QWidget* parent);

    // Tabs stand every tabLength characters of the pane's font (1 for 0).
    void SetTabLength(int tabLength);
    // Shows file's changes with context lines around them; text is the text they were computed
    // on. A change unchecked keeps its line as it was after.
    void ShowFile(const ReviewedFile& file, std::string_view text, int context);
    // Shows note instead of lines.
    void ShowNote(const QString& note);
    // Selects the span that change (an index of the file's changes) replaces and brings it to
    // the middle of the pane. Returns false when the file shown has no such change.
    bool ShowChange(int change);

  private:
    void AddRow(QTextCursor& cursor, const ReviewRow& row, const ReviewedFile& file, int width,
                const ChangeColours& colours);

    int m_tabLength = 8;
    // Where each change's span stands in the document: its first line before.
    std::map<int, std::pair<int, int>> m_spans;
};
