// The review of Replace All Files: every replacement a run would make, computed file by file
// without writing anything, as the byte spans of the text before the run; the text with only
// the chosen replacements made; and the changed lines with their context, as hunks of rows for
// the review window and as a unified diff for vaskor-find.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/fileidentity.h"
#include "platform/textfile.h"
#include "search/findreplace.h"

// One occurrence the run replaces: bytes [Start, End) of the text before the run.
struct ReviewChange {
    std::size_t Start = 0;
    std::size_t End = 0;
    std::int64_t Line = 1;  // of Start, counted from 1
    bool Checked = true;
};

// One file of the review: where it lies, the version computed on, and its changes; or why it
// cannot take them, with no change listed and unchecked.
struct ReviewedFile {
    int Entry = -1;         // in the File Info List
    std::string Path;       // as listed
    std::string FinalPath;  // what a write replaces: a symbolic link's target
    std::string Name;       // as messages show it, escaped (DisplayName): never a path
    bool Start = false;     // the start file: its text is the editor's, not the disk's
    FileIdentity Identity;  // of the version read from disk
    std::string Digest;     // of the text the changes were computed on
    TextFormat Format;
    std::string Replacement;  // the replace text as this file's bytes
    std::vector<ReviewChange> Changes;
    std::string Refusal;  // "" when the file can take the replacements
    bool Checked = true;
    // Checked and with at least one change checked: what Replace writes.
    bool ToWrite() const;
    int CheckedCount() const;
};

// What the review computes for: an entry of the File Info List in the run's order. The start
// file's text comes from the editor: Text and Format are given for it.
struct ReviewEntry {
    int Entry = -1;
    std::string Path;
    std::string Name;  // the listed file name, its own bytes
    bool Start = false;
    std::string Text;  // the start file only
    TextFormat Format;
    FileIdentity Identity;
};

// Why a file cannot be read for the run (the reasons the run shows in its status line).
std::string ReadFailureText(const std::string& name, int loadResult, int error);
// Why a file's text cannot take the replacements: a ReplaceRefusal of ReplaceAllInEditView.
std::string RefusalText(const std::string& name, int refusal, const std::string& replaceWith,
                        TextFormat format);

// Computes the review one file at a time, in the order of the entries given, each file once
// (a file listed under two names counts under its first). Thread-agnostic: it only reads files.
class ReviewComputation {
  public:
    ReviewComputation(std::vector<ReviewEntry> entries, FindRequest request, bool regular);

    // The next entry's file: its changes, or its refusal. Returns false once every entry is
    // done; a file without a hit (or another entry's file again) gives a file with no change
    // and no refusal, which a review leaves out. text (when given) receives the text the
    // changes were computed on.
    bool Next(ReviewedFile& file, std::string* text = nullptr);
    std::size_t Done() const { return m_next; }
    std::size_t Total() const { return m_entries.size(); }

  private:
    void Compute(const ReviewEntry& entry, ReviewedFile& file, std::string& text);

    std::vector<ReviewEntry> m_entries;
    FindRequest m_request;
    FindReplaceState m_state;
    std::size_t m_next = 0;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_seen;  // device and inode
};

// The text with the file's checked changes made (all of them when every change is checked).
std::string ApplyCheckedChanges(std::string_view text, const ReviewedFile& file);

// A line of a hunk: unchanged context, a line before the run, or one after it.
enum class RowKind { Same, Old, New };
struct ReviewRow {
    RowKind Kind = RowKind::Same;
    std::int64_t Line = 0;      // in the text before (Same, Old) or after (New), from 1
    std::string Text;           // its bytes, without the line feed
    bool Unterminated = false;  // the last line of a text that does not end in a line feed
    // Where the occurrences stand in Text: before the run in an Old row, the replacements in
    // a New row.
    std::vector<std::pair<std::size_t, std::size_t>> Marks;
    std::vector<int> Changes;  // the file's changes on an Old row, by index
};
struct ReviewHunk {
    std::int64_t OldStart = 0, OldCount = 0, NewStart = 0, NewCount = 0;
    std::vector<ReviewRow> Rows;
};

// The changed lines of text with context lines of context around them (a UTF-16 file's in
// UTF-8, its rows' texts and marks too). A line with changes is
// shown before and after (with only the checked changes made); lines apart by at most twice
// the context share one hunk, as diff -u groups them.
std::vector<ReviewHunk> ReviewHunks(std::string_view text, const ReviewedFile& file, int context);

// The file's checked changes as a unified diff ("--- a/LABEL", "+++ b/LABEL", hunks with
// three lines of context), as diff -u writes it, so that patch -p1 applies it (a UTF-16 file's
// in UTF-8, to be read: patch does not read UTF-16). "" when no change is checked.
std::string UnifiedDiff(std::string_view text, const ReviewedFile& file, const std::string& label);
