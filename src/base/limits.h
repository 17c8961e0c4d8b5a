// Limits and sizes that are Vaskor's own behaviour and that several parts share: the search
// and the file list below the windows, the windows above them. Each is written here once.
// Nothing here includes anything of Vaskor's.
#pragma once

#include <cstddef>

namespace limits {

// A file smaller than the editor's limit is edited whole (the editor holds at most
// EditorLimit - 1 bytes); a larger one is shown as an excerpt. The scanner reads at most as
// much at once, so that a file the editor takes whole is scanned in one chunk.
inline constexpr std::size_t EditorLimit = 61440;
inline constexpr std::size_t TextBufferSize = EditorLimit;  // largest scanner chunk
inline constexpr std::size_t LineLengthLimit = 250;         // longest Line List entry
inline constexpr std::size_t MaxFoundFiles = 1000;          // found-file table slots per search
inline constexpr std::size_t MaxLineListEntries = 1000;
// The longest search text, and so the longest find and replace text of FileView, which starts
// from it. The Search Text box takes one character more, so that "Search text too long!" can
// be seen, and a clipboard text of that length is taken into it.
inline constexpr std::size_t SearchTextLimit = 127;
inline constexpr std::size_t SearchTextBoxLength = SearchTextLimit + 1;
inline constexpr std::size_t PatternListLimit = 255;    // File Name(s) box
inline constexpr std::size_t DirectoryTextLimit = 255;  // Directory box
inline constexpr std::size_t DateTextLimit = 9;         // From and To boxes are read this far
inline constexpr std::size_t ExcludeListMax = 32;
inline constexpr std::size_t ExcludePatternMax = 31;
inline constexpr std::size_t DefaultTypeMax = 12;
inline constexpr int MaxDepthLevel = 99;
inline constexpr std::size_t EditorProgramLimit = 127;  // the other viewer's path

// The lines FileView shows around a chosen line: of a file the editor takes, all of them; of
// a larger file, an excerpt (Set Context Size changes it for the file shown).
inline constexpr int WholeFileContext = 32767;
inline constexpr int ExcerptLinesAbove = 100;
inline constexpr int ExcerptLinesBelow = 150;

}  // namespace limits
