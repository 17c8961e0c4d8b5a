// Vectorised byte scans under the matcher: a substring search that filters candidates on two
// chosen bytes of the needle before it compares, and a search for the first of three bytes.
// The code path (AVX2, SSE2 or portable) is chosen once, by what the processor offers.
#pragma once

#include <cstddef>
#include <cstdint>

// The two needle bytes a plain search filters on. A byte is compared after OR-ing its mask:
// 0x20 folds an ASCII letter (its lower-case form is stored), 0 compares it exactly.
struct NeedleFilter {
    std::size_t OffsetA = 0;
    std::size_t OffsetB = 0;
    std::uint8_t ByteA = 0;
    std::uint8_t ByteB = 0;
    std::uint8_t MaskA = 0;
    std::uint8_t MaskB = 0;
};

// A needle ready for FindFiltered; when Fold is set, Text is lower-case and text letters fold.
struct FilteredNeedle {
    const char* Text = nullptr;
    std::size_t Length = 0;  // at least 1; the filter offsets lie below it
    bool Fold = false;
    NeedleFilter Filter;
};

enum class ScanLevel { Portable = 0, Sse2 = 1, Avx2 = 2 };

// The first position in text[0, n) where the needle occurs, or nullptr. Never reads outside
// text[0, n).
const char* FindFiltered(const char* text, std::size_t n, const FilteredNeedle& needle);

// The first byte of text[0, n) equal to a, b or c, or nullptr.
const char* FindFirstOf3(const char* text, std::size_t n, std::uint8_t a, std::uint8_t b,
                         std::uint8_t c);

// ASCII letters A-Z folded to lower case; every other byte unchanged.
inline std::uint8_t FoldByte(std::uint8_t c) {
    return static_cast<std::uint8_t>(c - 'A') < 26 ? static_cast<std::uint8_t>(c | 0x20) : c;
}

// The code path in use, and a way for tests and benchmarks to pick one. UseScanLevel gives
// false, changing nothing, when the processor lacks the level.
ScanLevel ActiveScanLevel();
bool UseScanLevel(ScanLevel level);
const char* ScanLevelName(ScanLevel level);
