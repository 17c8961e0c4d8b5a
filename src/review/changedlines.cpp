// The pane of changed lines: the hunks of a file as rows of text with their marks, in the
// colours of the pane's palette.
#include "review/changedlines.h"

#include <algorithm>

#include <QTextBlock>
#include <QTextCursor>

#include "platform/qt/colours.h"
#include "platform/textcodec.h"

namespace {

int Digits(std::int64_t n) {
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

}  // namespace

QString ShownBytes(std::string_view bytes, TextEncoding encoding) {
    // The engine gives a UTF-16 file's rows in UTF-8.
    const TextEncoding in = IsUtf16(encoding) ? TextEncoding::Utf8 : encoding;
    std::u16string text;
    for (std::size_t at = 0; at < bytes.size();) {
        const CodecChar c = ReadChar(bytes, at, in);
        AppendUtf16(c.Cp, text);
        at += c.Length;
    }
    return QString::fromStdU16String(text);
}

std::string_view RowText(const ReviewRow& row) {
    std::string_view text = row.Text;
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    return text;
}

ChangedLinesView::ChangedLinesView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // The change chosen stays marked while the tree has the focus.
    setPalette(SelectionKeptVisible(palette()));
}

void ChangedLinesView::SetTabLength(int tabLength) {
    m_tabLength = std::max(1, tabLength);
    setTabStopDistance(fontMetrics().horizontalAdvance(QLatin1Char(' ')) * m_tabLength);
}

void ChangedLinesView::ShowNote(const QString& note) {
    m_spans.clear();
    setPlainText(note);
}

void ChangedLinesView::ShowFile(const ReviewedFile& file, std::string_view text, int context) {
    m_spans.clear();
    clear();
    const std::vector<ReviewHunk> hunks = ReviewHunks(text, file, context);
    std::int64_t last = 1;
    for (const ReviewHunk& hunk : hunks)
        last = std::max({last, hunk.OldStart + hunk.OldCount, hunk.NewStart + hunk.NewCount});
    const int width = Digits(last);
    const ChangeColours colours = ChangeColoursOf(palette());
    QTextCursor cursor(document());
    QTextCharFormat heading;
    heading.setFontItalic(true);
    bool first = true;
    for (const ReviewHunk& hunk : hunks) {
        if (!first) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
        first = false;
        cursor.insertText(QStringLiteral("Lines %1 to %2")
                              .arg(hunk.OldStart)
                              .arg(hunk.OldStart + std::max<std::int64_t>(hunk.OldCount, 1) - 1),
                          heading);
        for (const ReviewRow& row : hunk.Rows) AddRow(cursor, row, file, width, colours);
    }
    moveCursor(QTextCursor::Start);
}

// One row: its kind and line number, then its text with the spans marked: on a line before,
// the spans of its changes (a checked one filled, an unchecked one underlined with dashes), on
// a line after, the replacements made.
void ChangedLinesView::AddRow(QTextCursor& cursor, const ReviewRow& row, const ReviewedFile& file,
                              int width, const ChangeColours& colours) {
    QTextBlockFormat block;
    if (row.Kind == RowKind::Old) block.setBackground(colours.OldLine);
    if (row.Kind == RowKind::New) block.setBackground(colours.NewLine);
    cursor.insertBlock(block, QTextCharFormat());
    const QChar kind = row.Kind == RowKind::Same  ? QLatin1Char(' ')
                       : row.Kind == RowKind::Old ? QLatin1Char('-')
                                                  : QLatin1Char('+');
    cursor.insertText(QString(kind) + QStringLiteral(" %1  ").arg(row.Line, width));
    const TextEncoding encoding = file.Format.Encoding;
    const std::string_view text = RowText(row);
    std::size_t at = 0;
    for (std::size_t m = 0; m < row.Marks.size(); ++m) {
        const std::size_t from = std::min(row.Marks[m].first, text.size());
        const std::size_t to = std::min(row.Marks[m].second, text.size());
        if (from < at) continue;
        cursor.insertText(ShownBytes(text.substr(at, from - at), encoding), QTextCharFormat());
        const int change = m < row.Changes.size() ? row.Changes[m] : -1;
        const bool checked =
            row.Kind == RowKind::New ||
            (change >= 0 && file.Checked && file.Changes[std::size_t(change)].Checked);
        QTextCharFormat mark;
        mark.setFontUnderline(true);
        if (checked)
            mark.setBackground(row.Kind == RowKind::New ? colours.NewMark : colours.OldMark);
        else
            mark.setUnderlineStyle(QTextCharFormat::DashUnderline);
        const int start = cursor.position();
        cursor.insertText(ShownBytes(text.substr(from, to - from), encoding), mark);
        if (change >= 0 && !m_spans.count(change)) m_spans[change] = {start, cursor.position()};
        at = to;
    }
    cursor.insertText(ShownBytes(text.substr(at), encoding), QTextCharFormat());
}

bool ChangedLinesView::ShowChange(int change) {
    const auto it = m_spans.find(change);
    if (it == m_spans.end()) return false;
    QTextCursor cursor(document());
    cursor.setPosition(it->second.first);
    cursor.setPosition(it->second.second, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    centerCursor();
    return true;
}
