// Limits that are Vaskor's own behaviour and that several parts share: the search and the file
// list below the windows, the windows above them. Nothing here includes anything of Vaskor's.
#pragma once

#include <cstddef>

namespace limits {

inline constexpr std::size_t TextBufferSize = 61440;  // largest scanner chunk; editor limit
inline constexpr std::size_t LineLengthLimit = 250;   // longest Line List entry
inline constexpr std::size_t MaxFoundFiles = 1000;    // found-file table slots per search
inline constexpr std::size_t MaxLineListEntries = 1000;
inline constexpr std::size_t SearchTextLimit = 127;
inline constexpr std::size_t PatternListLimit = 255;    // File Name(s) box
inline constexpr std::size_t DirectoryTextLimit = 255;  // Directory box
inline constexpr std::size_t DateTextLimit = 9;         // From and To boxes are read this far
inline constexpr std::size_t ExcludeListMax = 32;
inline constexpr std::size_t ExcludePatternMax = 31;
inline constexpr std::size_t DefaultTypeMax = 12;
inline constexpr int MaxDepthLevel = 99;

}  // namespace limits
