// The review's computation, the chosen replacements made, and the hunks and the diff.
#include "fileview/engine/replacereview.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "base/limits.h"
#include "platform/digest.h"
#include "platform/editfile.h"
#include "platform/filesteps.h"
#include "platform/shownname.h"
#include "search/editbuffer.h"

namespace {

// An edit buffer that notes, for each replacement, the span it replaced in the text as it was
// before the first one. Replace All goes down from offset 0 and resumes after each inserted
// text, so every hit lies behind all earlier replacements and the shift so far maps it back.
class RecordingBuffer : public EditBuffer {
  public:
    RecordingBuffer(std::string text, TextFormat format, std::vector<ReviewChange>& changes)
        : m_buffer(std::move(text), format), m_changes(changes) {}

    std::string_view Bytes() override { return m_buffer.Bytes(); }
    TextFormat Format() const override { return m_buffer.Format(); }
    TextRange Selection() override { return m_buffer.Selection(); }
    void Select(TextRange range) override { m_buffer.Select(range); }
    void ReplaceSelection(std::string_view text) override {
        const TextRange hit = m_buffer.Selection();
        const std::size_t before = m_buffer.Bytes().size();
        m_buffer.ReplaceSelection(text);
        m_changes.push_back({std::size_t(std::ptrdiff_t(hit.Start) - m_shift),
                             std::size_t(std::ptrdiff_t(hit.End) - m_shift), 1, true});
        m_shift += std::ptrdiff_t(m_buffer.Bytes().size()) - std::ptrdiff_t(before);
    }

  private:
    MemoryEditBuffer m_buffer;
    std::vector<ReviewChange>& m_changes;
    std::ptrdiff_t m_shift = 0;
};

// A UTF-16 file's text and changes in UTF-8, where the review counts and shows its lines: a
// line feed of UTF-16 is a unit of two bytes, and rows and diffs are text to read.
struct InUtf8 {
    std::string Text;
    ReviewedFile File;
};

InUtf8 ShownInUtf8(std::string_view text, const ReviewedFile& file) {
    SearchedText searched;
    MakeSearchedText(text, file.Format, searched);
    InUtf8 out{searched.Bytes.substr(1), file};
    for (ReviewChange& c : out.File.Changes) {
        c.Start = searched.IndexOf(c.Start) - 1;
        c.End = searched.IndexOf(c.End) - 1;
    }
    out.File.Replacement.clear();
    Utf16ToUtf8(file.Replacement, file.Format.Encoding, out.File.Replacement);
    out.File.Format = {TextEncoding::Utf8, file.Format.LineEnd, false};
    return out;
}

void NumberLines(std::string_view text, std::vector<ReviewChange>& changes) {
    std::int64_t line = 1;
    std::size_t at = 0;
    for (ReviewChange& change : changes) {
        line += std::count(text.begin() + std::ptrdiff_t(at),
                           text.begin() + std::ptrdiff_t(change.Start), '\n');
        at = change.Start;
        change.Line = line;
    }
}

// The offsets where the lines of text begin; a text ending in a line feed has no line after it.
std::vector<std::size_t> LineStarts(std::string_view text) {
    std::vector<std::size_t> starts{0};
    for (std::size_t at = text.find('\n'); at != text.npos; at = text.find('\n', at + 1))
        if (at + 1 < text.size()) starts.push_back(at + 1);
    if (text.empty()) starts.clear();
    return starts;
}

std::size_t LineOf(const std::vector<std::size_t>& starts, std::size_t offset) {
    return std::size_t(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
}

// The lines [first, last] of a text, each a row of kind.
struct Lines {
    std::string_view Text;
    const std::vector<std::size_t>& Starts;
    std::size_t End(std::size_t line) const {  // past its line feed, if it has one
        return line + 1 < Starts.size() ? Starts[line + 1] : Text.size();
    }
};

ReviewRow MakeRow(RowKind kind, std::int64_t number, std::string_view piece) {
    ReviewRow row;
    row.Kind = kind;
    row.Line = number;
    row.Unterminated = piece.empty() || piece.back() != '\n';
    row.Text = std::string(row.Unterminated ? piece : piece.substr(0, piece.size() - 1));
    return row;
}

// Marks the part of [from, to) that lies on row, which covers [start, end) of its text (its
// line feed included); an empty span marks its place. Returns whether it lies on the row.
bool Mark(std::size_t from, std::size_t to, std::size_t start, std::size_t end, ReviewRow& row) {
    const bool on = from == to ? from >= start && from < end : from < end && to > start;
    if (!on) return false;
    const std::size_t textEnd = start + row.Text.size();
    row.Marks.push_back(
        {std::min(std::max(from, start), textEnd) - start, std::min(to, textEnd) - start});
    return true;
}

// One run of changed lines: the changes [first, last) of the file on lines [FirstLine, LastLine].
struct Block {
    std::size_t FirstLine = 0, LastLine = 0;
    std::size_t FirstChange = 0, EndChange = 0;
};

std::vector<Block> Blocks(const std::vector<std::size_t>& starts,
                          const std::vector<ReviewChange>& changes) {
    std::vector<Block> blocks;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        const ReviewChange& c = changes[i];
        const std::size_t first = LineOf(starts, c.Start);
        const std::size_t last = LineOf(starts, c.End > c.Start ? c.End - 1 : c.Start);
        if (!blocks.empty() && first <= blocks.back().LastLine) {
            blocks.back().LastLine = std::max(blocks.back().LastLine, last);
            blocks.back().EndChange = i + 1;
        } else {
            blocks.push_back({first, last, i, i + 1});
        }
    }
    return blocks;
}

// Adds the rows of a block: its lines before, then after with the checked changes made.
// Returns how many lines the block has after.
std::int64_t AddBlockRows(const Lines& lines, const ReviewedFile& file, const Block& block,
                          std::int64_t newLine, ReviewHunk& hunk) {
    const std::size_t from = lines.Starts[block.FirstLine];
    const std::size_t to = lines.End(block.LastLine);
    for (std::size_t line = block.FirstLine; line <= block.LastLine; ++line) {
        const std::size_t start = lines.Starts[line];
        ReviewRow row = MakeRow(RowKind::Old, std::int64_t(line) + 1,
                                lines.Text.substr(start, lines.End(line) - start));
        for (std::size_t i = block.FirstChange; i < block.EndChange; ++i) {
            const ReviewChange& c = file.Changes[i];
            if (Mark(c.Start, c.End, start, lines.End(line), row)) row.Changes.push_back(int(i));
        }
        hunk.Rows.push_back(std::move(row));
    }
    // The block's text after, with where each checked replacement stands in it.
    std::string after;
    std::vector<std::pair<std::size_t, std::size_t>> inserted;
    std::size_t at = from;
    for (std::size_t i = block.FirstChange; i < block.EndChange; ++i) {
        const ReviewChange& c = file.Changes[i];
        if (!c.Checked || !file.Checked) continue;
        after.append(lines.Text.substr(at, c.Start - at));
        inserted.push_back({after.size(), after.size() + file.Replacement.size()});
        after += file.Replacement;
        at = c.End;
    }
    after.append(lines.Text.substr(at, to - at));
    std::int64_t count = 0;
    for (std::size_t start = 0; start < after.size(); ++count) {
        const std::size_t feed = after.find('\n', start);
        const std::size_t end = feed == after.npos ? after.size() : feed + 1;
        ReviewRow row = MakeRow(RowKind::New, newLine + count,
                                std::string_view(after).substr(start, end - start));
        for (const auto& [s, e] : inserted) Mark(s, e, start, end, row);
        hunk.Rows.push_back(std::move(row));
        start = end;
    }
    return count;
}

std::string HunkRange(std::int64_t start, std::int64_t count) {
    // diff -u names an empty range by the line before it.
    std::string text = std::to_string(count == 0 ? start - 1 : start);
    if (count != 1) text += "," + std::to_string(count);
    return text;
}

}  // namespace

bool ReviewedFile::ToWrite() const {
    return Checked && Refusal.empty() && CheckedCount() > 0;
}

int ReviewedFile::CheckedCount() const {
    return int(std::count_if(Changes.begin(), Changes.end(),
                             [](const ReviewChange& c) { return c.Checked; }));
}

std::string ReadFailureText(const std::string& name, int loadResult, int error) {
    if (loadResult == LoadTooLarge) return name + " is too large for the editor.";
    if (loadResult == LoadNotAFile) return "Cannot read " + name + ": not a regular file";
    return "Cannot read " + name + ": " + std::strerror(error);
}

std::string RefusalText(const std::string& name, int refusal, const std::string& replaceWith,
                        TextFormat format) {
    if (refusal == ReplaceUnencodable) return UnwritableReplaceText(replaceWith, format, name);
    return "The replacements would make " + name + " too large for the editor.";
}

ReviewComputation::ReviewComputation(std::vector<ReviewEntry> entries, FindRequest request,
                                     bool regular)
    : m_entries(std::move(entries)), m_request(std::move(request)) {
    m_request.Down = true;
    m_state.RegularMode = regular;
}

bool ReviewComputation::Next(ReviewedFile& file, std::string* text) {
    if (m_next >= m_entries.size()) return false;
    const ReviewEntry& entry = m_entries[m_next++];
    file = ReviewedFile{};
    file.Entry = entry.Entry;
    file.Path = entry.Path;
    file.Name = DisplayName(entry.Name);
    file.Start = entry.Start;
    // A link whose target cannot be resolved is written as a link: the write then fails.
    if (FinalPath(file.Path, file.FinalPath) != 0) file.FinalPath = file.Path;
    std::string bytes;
    Compute(entry, file, bytes);
    if (!file.Refusal.empty()) file.Checked = false;
    if (text) *text = std::move(bytes);
    return true;
}

void ReviewComputation::Compute(const ReviewEntry& entry, ReviewedFile& file, std::string& text) {
    if (entry.Start) {
        text = entry.Text;
        file.Format = entry.Format;
        file.Identity = entry.Identity;
        struct stat info {};
        if (::stat(file.FinalPath.c_str(), &info) == 0) m_seen.insert({info.st_dev, info.st_ino});
    } else {
        LoadedFile loaded;
        const int result = LoadEditFile(file.Path, limits::EditorLimit - 1, loaded);
        if (result != 1) {
            file.Refusal = ReadFailureText(file.Name, result, loaded.Error);
            return;
        }
        if (!m_seen.insert({loaded.Identity.Device, loaded.Identity.Inode}).second) return;
        const FileText decoded = DecodeFileText(loaded.Bytes);
        if (!decoded.Writable) {
            file.Refusal = file.Name + ": " + decoded.ReadOnlyReason;
            return;
        }
        text = std::move(loaded.Bytes);
        file.Format = decoded.Format;
        file.Identity = loaded.Identity;
    }
    file.Digest = DigestOf(text);
    RecordingBuffer buffer(text, file.Format, file.Changes);
    const int count = ReplaceAllInEditView(buffer, m_state, m_request);
    if (count < 0) {
        file.Changes.clear();
        file.Refusal = RefusalText(file.Name, count, m_request.ReplaceWith, file.Format);
        return;
    }
    EncodeUtf8Text(m_request.ReplaceWith, file.Format, file.Replacement);
    if (IsUtf16(file.Format.Encoding)) {
        InUtf8 shown = ShownInUtf8(text, file);
        NumberLines(shown.Text, shown.File.Changes);
        for (std::size_t i = 0; i < file.Changes.size(); ++i)
            file.Changes[i].Line = shown.File.Changes[i].Line;
    } else {
        NumberLines(text, file.Changes);
    }
}

std::string ApplyCheckedChanges(std::string_view text, const ReviewedFile& file) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    for (const ReviewChange& c : file.Changes) {
        if (!c.Checked) continue;
        out.append(text.substr(at, c.Start - at));
        out += file.Replacement;
        at = c.End;
    }
    out.append(text.substr(at));
    return out;
}

std::vector<ReviewHunk> ReviewHunks(std::string_view text, const ReviewedFile& file, int context) {
    if (IsUtf16(file.Format.Encoding)) {
        const InUtf8 shown = ShownInUtf8(text, file);
        return ReviewHunks(shown.Text, shown.File, context);
    }
    const std::vector<std::size_t> starts = LineStarts(text);
    const Lines lines{text, starts};
    const std::vector<Block> blocks = Blocks(starts, file.Changes);
    const std::size_t gap = std::size_t(2 * context);
    std::vector<ReviewHunk> hunks;
    std::int64_t shift = 0;  // lines after minus lines before, of the blocks so far
    for (std::size_t b = 0; b < blocks.size();) {
        // The blocks of one hunk: apart by at most twice the context.
        std::size_t e = b + 1;
        while (e < blocks.size() && blocks[e].FirstLine - blocks[e - 1].LastLine - 1 <= gap) ++e;
        const std::size_t first = blocks[b].FirstLine > std::size_t(context)
                                      ? blocks[b].FirstLine - std::size_t(context)
                                      : 0;
        const std::size_t last =
            std::min(starts.size() - 1, blocks[e - 1].LastLine + std::size_t(context));
        ReviewHunk hunk;
        hunk.OldStart = std::int64_t(first) + 1;
        hunk.OldCount = std::int64_t(last - first) + 1;
        hunk.NewStart = hunk.OldStart + shift;
        std::int64_t newLine = hunk.NewStart;
        std::size_t line = first;
        auto same = [&](std::size_t upTo) {  // context rows up to, not including, line upTo
            for (; line < upTo; ++line, ++newLine)
                hunk.Rows.push_back(
                    MakeRow(RowKind::Same, std::int64_t(line) + 1,
                            text.substr(starts[line], lines.End(line) - starts[line])));
        };
        for (std::size_t i = b; i < e; ++i) {
            same(blocks[i].FirstLine);
            const std::int64_t count = AddBlockRows(lines, file, blocks[i], newLine, hunk);
            const std::int64_t before = std::int64_t(blocks[i].LastLine - blocks[i].FirstLine) + 1;
            newLine += count;
            shift += count - before;
            line = blocks[i].LastLine + 1;
        }
        same(last + 1);
        hunk.NewCount = newLine - hunk.NewStart;
        hunks.push_back(std::move(hunk));
        b = e;
    }
    return hunks;
}

std::string UnifiedDiff(std::string_view text, const ReviewedFile& file, const std::string& label) {
    if (!file.ToWrite()) return "";
    ReviewedFile checked = file;
    checked.Changes.erase(std::remove_if(checked.Changes.begin(), checked.Changes.end(),
                                         [](const ReviewChange& c) { return !c.Checked; }),
                          checked.Changes.end());
    std::string out = "--- a/" + label + "\n+++ b/" + label + "\n";
    for (const ReviewHunk& hunk : ReviewHunks(text, checked, 3)) {
        out += "@@ -" + HunkRange(hunk.OldStart, hunk.OldCount) + " +" +
               HunkRange(hunk.NewStart, hunk.NewCount) + " @@\n";
        for (const ReviewRow& row : hunk.Rows) {
            out += row.Kind == RowKind::Same ? ' ' : row.Kind == RowKind::Old ? '-' : '+';
            out += row.Text;
            out += '\n';
            if (row.Unterminated) out += "\\ No newline at end of file\n";
        }
    }
    return out;
}
