// The text pattern matcher: finds the first occurrence of a search text in a byte text, as a
// plain substring or as a Regular pattern of Vaskor's own wild-card language ("?", sets,
// "<" ">" boundaries, "*" and "@" repeats). Texts and patterns end at their first 0 byte,
// except the byte spans of FindInSpan (an editor's text), which are searched whole.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "search/bytescan.h"

namespace matcher {
inline constexpr std::size_t CompiledLimit = 127;  // characters of a compiled pattern
inline constexpr int LengthCap = 128;              // longest match length reported
inline constexpr std::ptrdiff_t Stopped = -2;      // a search given up on the caller's word
}  // namespace matcher

// Asked now and then during long searches whether to give them up: once for every so many
// bytes of work (about a millisecond's), so that a stop takes effect whatever the pattern.
class StopCheck {
  public:
    virtual ~StopCheck() = default;
    // Counts work bytes done; true when the caller should stop now.
    bool After(std::size_t work) {
        m_work += work;
        if (m_work < Interval) return false;
        m_work = 0;
        return StopNow();
    }

  protected:
    virtual bool StopNow() = 0;

  private:
    static constexpr std::size_t Interval = std::size_t{1} << 20;
    std::size_t m_work = 0;
};

// Rewrites a Regular pattern (backslash escapes, "^" as LF, "$" as CR, ranges "a-e" spelled
// out) into compiled. Returns the number of characters emitted, 1 or more when usable; 0 for a
// reversed or unfinished range (or nothing emitted); -1 when more than 127 would be emitted.
int CompilePattern(std::string_view pattern, std::string& compiled);

// The first match of a compiled pattern in text: its offset, or -1. length gets the number of
// text characters matched, capped at 128, or -1 when the match failed on a malformed set.
std::ptrdiff_t MatchPattern(std::string_view text, std::string_view compiled, int& length);

// The first occurrence of pattern in text: an exact substring, or with TextRegular in options
// a Regular pattern, compiled afresh. Returns its offset or -1, and its length.
std::ptrdiff_t FindInText(std::string_view text, std::string_view pattern, int options,
                          int& length);

// A set of byte values.
struct ByteSet {
    std::array<std::uint64_t, 4> Bits{};
    bool Has(std::uint8_t c) const { return (Bits[c >> 6] >> (c & 63)) & 1; }
    void Add(std::uint8_t c) { Bits[c >> 6] |= std::uint64_t{1} << (c & 63); }
    void Remove(std::uint8_t c) { Bits[c >> 6] &= ~(std::uint64_t{1} << (c & 63)); }
    int Count() const;
};

// One element of a compiled pattern, as the matcher steps through it. The members of a set,
// a literal or "?" are the bytes it matches (never 0, which ends the text); a repeat's are
// the bytes it counts.
enum class ElementKind : std::uint8_t { Set, Boundary, Repeat, Fail, End };
struct PatternElement {
    ElementKind Kind = ElementKind::End;
    bool AtLeastOne = false;  // "@": at least one more
    int FailLength = 0;       // Fail: -1 for a malformed set
    ByteSet Members;
    int StopCount = 0;  // Set: 1 or 2 members, found by a vectorised scan before an attempt
    std::array<std::uint8_t, 2> Stops{};
};
using PatternProgram = std::vector<PatternElement>;

// The program of a compiled pattern (read up to its first 0); with fold, every element
// treats an ASCII letter as its lower-case form, as if the text had been lower-cased.
PatternProgram BuildProgram(std::string_view compiled, bool fold);
// The first match of program in text, as MatchPattern gives it; matcher::Stopped when stop
// asked to give up first.
std::ptrdiff_t RunProgram(const PatternProgram& program, std::string_view text, int& length,
                          StopCheck* stop = nullptr);

// A search text made ready once for searching many texts (the scanner's chunks). With the
// Case option off, ASCII letters of text and search text compare folded, which gives what
// lower-casing both would give.
struct TextMatcher {
    bool Usable = false;  // false: an empty text or a pattern that does not compile
    bool Regular = false;
    bool Fold = false;
    std::string Needle;  // plain: the search text, lower-cased when folding
    NeedleFilter Filter;
    PatternProgram Program;
};

// Prepares searchText (cut at its first 0) with the TextCase and TextRegular bits of options.
// Returns 1 when the matcher is usable, else 0.
int PrepareMatcher(TextMatcher& matcher, std::string_view searchText, int options);
// The first occurrence in text, as FindInText gives it: offset or -1, and its length; or
// matcher::Stopped when stop asked to give up first.
std::ptrdiff_t FindNext(const TextMatcher& matcher, std::string_view text, int& length,
                        StopCheck* stop = nullptr);
// The first occurrence in a byte span that may hold any bytes (an editor's text, apart from
// the scanner's chunks): offset or -1, and its length, as FindNext gives them, except that a
// 0 byte does not end the span. A 0 byte is then a byte that nothing matches: no search text
// holds one (it is cut at its first 0), and no "?", set, "<" or ">" takes it.
std::ptrdiff_t FindInSpan(const TextMatcher& matcher, std::string_view span, int& length);

// The filter bytes of a plain needle: its two rarest bytes in ordinary text and source code.
NeedleFilter ChooseNeedleFilter(std::string_view needle, bool fold);

// Whitespace (9-13, 32) or ASCII punctuation: what "<" and ">" match.
bool IsSeparator(std::uint8_t c);
