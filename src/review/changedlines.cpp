// The pane of changed lines: the hunks of a file as rows of text with their marks, and the
// colours made readable on the pane's palette.
#include "review/changedlines.h"

#include <algorithm>
#include <cmath>

#include <QTextBlock>
#include <QTextCursor>

namespace {

double Channel(double c) {
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    return 0.2126 * Channel(rgb.redF()) + 0.7152 * Channel(rgb.greenF()) +
           0.0722 * Channel(rgb.blueF());
}

QColor Mix(const QColor& a, const QColor& b, double t) {
    const QColor x = a.toRgb(), y = b.toRgb();
    return QColor::fromRgbF(float(x.redF() + (y.redF() - x.redF()) * t),
                            float(x.greenF() + (y.greenF() - x.greenF()) * t),
                            float(x.blueF() + (y.blueF() - x.blueF()) * t));
}

// A tint of the palette's base toward hue, moved away from the text's colour until the text
// reads on it.
QColor Tint(const QPalette& palette, const QColor& hue, double strength) {
    const QColor text = palette.color(QPalette::Text);
    const QColor colour = Mix(palette.color(QPalette::Base), hue, strength);
    const QColor end = ContrastRatio(Qt::white, text) >= ContrastRatio(Qt::black, text)
                           ? QColor(Qt::white)
                           : QColor(Qt::black);
    for (int step = 0; step <= 40; ++step) {
        const QColor tried = Mix(colour, end, step / 40.0);
        if (ContrastRatio(tried, text) >= MarkContrast) return tried;
    }
    return end;
}

int Digits(std::int64_t n) {
    int digits = 1;
    for (; n >= 10; n /= 10) ++digits;
    return digits;
}

}  // namespace

QString ShownBytes(std::string_view bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Latin1)
        return QString::fromLatin1(bytes.data(), qsizetype(bytes.size()));
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

ChangeColours ChangeColoursOf(const QPalette& palette) {
    const QColor red(220, 40, 40), green(30, 170, 60);
    return {Tint(palette, red, 0.12), Tint(palette, green, 0.12), Tint(palette, red, 0.42),
            Tint(palette, green, 0.42)};
}

ChangedLinesView::ChangedLinesView(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    // The change chosen stays marked while the tree has the focus.
    QPalette p = palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText,
               p.color(QPalette::Active, QPalette::HighlightedText));
    setPalette(p);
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
    const QChar kind = row.Kind == RowKind::Same ? QLatin1Char(' ')
                       : row.Kind == RowKind::Old ? QLatin1Char('-')
                                                  : QLatin1Char('+');
    cursor.insertText(QString(kind) + QStringLiteral(" %1  ").arg(row.Line, width));
    const TextEncoding encoding = file.Format.Encoding;
    const std::string_view text = row.Text;
    std::size_t at = 0;
    for (std::size_t m = 0; m < row.Marks.size(); ++m) {
        const auto [from, to] = row.Marks[m];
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
