// The text pattern matcher. A Regular pattern is compiled, then turned into a short program
// of elements with byte sets, so that folding letters for Case off is a change of the sets
// rather than of the text. Plain search filters on two rare needle bytes (bytescan.h).
#include "search/matcher.h"

#include <algorithm>
#include <cstring>

#include "search/criteria.h"

namespace {

std::string_view CutAtNul(std::string_view s) {
    const std::size_t nul = s.find('\0');
    return nul == std::string_view::npos ? s : s.substr(0, nul);
}

// How often each byte turns up in ordinary prose and source code, in parts per ten thousand
// (roughly); used only to rank needle bytes by rarity.
constexpr std::array<std::uint16_t, 256> MakeByteFrequency() {
    std::array<std::uint16_t, 256> f{};
    for (auto& x : f) x = 4;
    for (int c = 0; c < 32; ++c) f[c] = 1;
    f['\n'] = 200;
    f['\t'] = 100;
    f['\r'] = 40;
    f[' '] = 1500;
    const char* letters = "etaoinsrhldcumfpgwybvkxjqz";
    const std::uint16_t counts[] = {900, 650, 600, 580, 560, 550, 500, 500, 350, 330, 300, 260, 220,
                                    200, 180, 170, 150, 140, 140, 110, 80,  60,  15,  12,  10,  8};
    for (int i = 0; i < 26; ++i) {
        const auto c = static_cast<unsigned char>(letters[i]);
        f[c] = counts[i];
        f[c - 32] = static_cast<std::uint16_t>(counts[i] / 10 + 5);
    }
    for (int c = '0'; c <= '9'; ++c) f[c] = 30;
    f['0'] = 60;
    f['1'] = 55;
    f['2'] = 40;
    const char* punct = ",.()_;=\"-/:'{}*>[]<+#&!%|\\?@$^~`";
    const std::uint16_t pcounts[] = {100, 110, 60, 60, 60, 50, 50, 40, 40, 35, 30,
                                     30,  20,  20, 20, 20, 15, 15, 15, 15, 10, 10,
                                     10,  5,   5,  5,  5,  3,  3,  2,  2,  2};
    for (int i = 0; punct[i] != 0; ++i) f[static_cast<unsigned char>(punct[i])] = pcounts[i];
    return f;
}
constexpr std::array<std::uint16_t, 256> ByteFrequency = MakeByteFrequency();

bool IsAsciiLetter(std::uint8_t c) {
    return static_cast<std::uint8_t>((c | 0x20) - 'a') < 26;
}

unsigned Rarity(std::uint8_t c, bool fold) {
    if (fold && IsAsciiLetter(c)) return ByteFrequency[c | 0x20] + ByteFrequency[c & ~0x20];
    return ByteFrequency[c];
}

bool Emit(std::string& compiled, char c) {
    if (compiled.size() >= matcher::CompiledLimit) return false;
    compiled.push_back(c);
    return true;
}

// Spells out the range between the character emitted last and next; 0 when it cannot be.
int EmitRange(std::string& compiled, std::string_view pattern, std::size_t dash) {
    if (dash + 1 >= pattern.size()) return 0;
    const int p = compiled.empty() ? pattern[dash] : static_cast<signed char>(compiled.back());
    const int n = static_cast<signed char>(pattern[dash + 1]);
    if (p > n) return 0;
    for (int v = p + 1; v < n && compiled.size() < matcher::CompiledLimit; ++v)
        compiled.push_back(static_cast<char>(v));
    return 1;
}

ByteSet Single(std::uint8_t c) {
    ByteSet s;
    s.Add(c);
    return s;
}

ByteSet AllButNul() {
    ByteSet s;
    s.Bits.fill(~std::uint64_t{0});
    s.Remove(0);
    return s;
}

ByteSet Separators() {
    ByteSet s;
    for (int c = 0; c < 128; ++c)
        if (IsSeparator(static_cast<std::uint8_t>(c))) s.Add(static_cast<std::uint8_t>(c));
    return s;
}

PatternElement MakeElement(ElementKind kind, const ByteSet& members) {
    PatternElement e;
    e.Kind = kind;
    e.Members = members;
    return e;
}

PatternElement MakeFail(int length) {
    PatternElement e;
    e.Kind = ElementKind::Fail;
    e.FailLength = length;
    return e;
}

// The set that starts at compiled[open] ("["). Moves next past its "]" and sets recorded to
// what a following repeat counts; gives a Fail element for a malformed or empty set.
PatternElement ParseSet(std::string_view compiled, std::size_t open, std::size_t& next,
                        ByteSet& recorded) {
    const std::size_t close = compiled.find(']', open + 1);
    if (close == std::string_view::npos || close == open + 1) return MakeFail(-1);
    const bool negated = compiled[open + 1] == '!';
    const std::size_t first = open + 1 + (negated ? 1 : 0);
    if (first == close) return MakeFail(0);
    ByteSet members;
    for (std::size_t i = first; i < close; ++i) members.Add(static_cast<std::uint8_t>(compiled[i]));
    if (negated) {
        members.Add('\r');
        members.Add('\n');
        for (auto& word : members.Bits) word = ~word;
        members.Remove(0);
    }
    next = close + 1;
    recorded = members;
    return MakeElement(ElementKind::Set, members);
}

ByteSet Folded(const ByteSet& s) {
    ByteSet out;
    for (int c = 0; c < 256; ++c) {
        if (s.Has(FoldByte(static_cast<std::uint8_t>(c)))) out.Add(static_cast<std::uint8_t>(c));
    }
    return out;
}

void SetStops(PatternElement& e) {
    if (e.Kind != ElementKind::Set || e.Members.Count() > 2) return;
    for (int c = 1; c < 256; ++c) {
        if (e.Members.Has(static_cast<std::uint8_t>(c)))
            e.Stops[e.StopCount++] = static_cast<std::uint8_t>(c);
    }
    if (e.StopCount == 1) e.Stops[1] = e.Stops[0];
}

// The first member of e at or after pos, or -1 when the text ends first. With NulEnds, the
// text ends at its first 0 byte; else only at n (0 is never a member either way).
template <bool NulEnds>
std::ptrdiff_t FindMember(const PatternElement& e, const std::uint8_t* t, std::size_t pos,
                          std::size_t n) {
    if (e.StopCount > 0) {
        const char* base = reinterpret_cast<const char*>(t);
        const char* hit =
            FindFirstOf3(base + pos, n - pos, e.Stops[0], e.Stops[1], NulEnds ? 0 : e.Stops[0]);
        if (hit == nullptr || *hit == 0) return -1;
        return hit - base;
    }
    for (std::size_t q = pos; q < n && (!NulEnds || t[q] != 0); ++q)
        if (e.Members.Has(t[q])) return static_cast<std::ptrdiff_t>(q);
    return -1;
}

// Where a boundary starts an attempt: the last separator before the next word.
template <bool NulEnds>
std::ptrdiff_t FindBoundary(const ByteSet& separators, const std::uint8_t* t, std::size_t pos,
                            std::size_t n) {
    const auto ended = [&](std::size_t q) { return q >= n || (NulEnds && t[q] == 0); };
    std::size_t q = pos;
    while (!ended(q) && !separators.Has(t[q])) ++q;
    if (ended(q)) return -1;
    while (q < n && separators.Has(t[q])) ++q;
    if (ended(q)) return -1;
    return static_cast<std::ptrdiff_t>(q) - 1;
}

std::size_t RunLength(const ByteSet& counted, const std::uint8_t* t, std::size_t pos,
                      std::size_t n) {
    std::size_t q = pos;
    while (q < n && counted.Has(t[q])) ++q;  // 0 is never counted
    return q - pos;
}

// The first repeat of a program whose first element is a set and whose elements before that
// repeat each match exactly one character; 0 when there is none. An attempt of such a program
// that got past the repeat's run and then failed proves that every attempt starting before
// the run's end less the elements before it fails too: its repeat would start inside the same
// run, end where it ended, and go on just as it did. So a restart may skip them, which keeps a
// pattern such as '[!~]*x' linear over long lines instead of quadratic.
std::size_t FixedWidthToFirstRepeat(const PatternProgram& program) {
    if (program[0].Kind != ElementKind::Set) return 0;
    for (std::size_t i = 1; i < program.size(); ++i) {
        if (program[i].Kind == ElementKind::Repeat) return i;
        if (program[i].Kind != ElementKind::Set && program[i].Kind != ElementKind::Boundary)
            return 0;
    }
    return 0;
}

template <bool NulEnds>
std::ptrdiff_t Run(const PatternProgram& program, std::string_view text, int& length,
                   StopCheck* stop) {
    length = 0;
    const auto* t = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t n = text.size();
    if (n == 0 || (NulEnds && t[0] == 0) || program.empty()) return -1;
    const std::size_t skipAt = FixedWidthToFirstRepeat(program);
    std::size_t pos = 0;
    std::size_t pc = 0;
    std::ptrdiff_t start = -1;  // where the attempt under way began; -1 while none is
    std::size_t runEnd = 0;     // where the repeat at skipAt ended in this attempt; 0: not yet
    for (;;) {
        const PatternElement& e = program[pc];
        bool advance = false;
        switch (e.Kind) {
            case ElementKind::End:
                if (start < 0) return -1;
                length = static_cast<int>(std::min<std::size_t>(
                    pos - static_cast<std::size_t>(start), matcher::LengthCap));
                return start;
            case ElementKind::Fail:
                length = e.FailLength;
                return -1;
            case ElementKind::Repeat: {
                if (start < 0) return -1;
                const std::size_t k = RunLength(e.Members, t, pos, n);
                advance = !(e.AtLeastOne && k == 0);
                if (advance) pos += k;
                if (advance && skipAt != 0 && pc == skipAt) runEnd = pos;
                break;
            }
            case ElementKind::Set:
            case ElementKind::Boundary:
                if (pos >= n || (NulEnds && t[pos] == 0)) return -1;
                if (start < 0) {
                    start = e.Kind == ElementKind::Set
                                ? FindMember<NulEnds>(e, t, pos, n)
                                : FindBoundary<NulEnds>(e.Members, t, pos, n);
                    if (start < 0) return -1;
                    pos = static_cast<std::size_t>(start) + 1;
                    advance = true;
                } else if (e.Members.Has(t[pos])) {
                    ++pos;
                    advance = true;
                }
                break;
        }
        if (advance) {
            ++pc;
            continue;
        }
        // Restart: drop the attempt and look again from one past where it began, or past the
        // starts that cannot match.
        const auto began = static_cast<std::size_t>(start);
        if (stop && stop->After(pos - began + 1)) return matcher::Stopped;
        pos = std::max(began + 1, runEnd > skipAt ? runEnd - skipAt + 1 : 0);
        start = -1;
        pc = 0;
        runEnd = 0;
    }
}

}  // namespace

int ByteSet::Count() const {
    int n = 0;
    for (auto word : Bits) n += __builtin_popcountll(word);
    return n;
}

bool IsSeparator(std::uint8_t c) {
    return (c >= 9 && c <= 13) || c == ' ' || (c >= 33 && c <= 47) || (c >= 58 && c <= 64) ||
           (c >= 91 && c <= 96) || (c >= 123 && c <= 126);
}

int CompilePattern(std::string_view pattern, std::string& compiled) {
    pattern = CutAtNul(pattern);
    compiled.clear();
    bool escape = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        bool ok = true;
        if (escape) {
            ok = Emit(compiled, c);
            escape = false;
        } else if (c == '\\') {
            escape = true;
        } else if (c == '^') {
            ok = Emit(compiled, '\n');
        } else if (c == '$') {
            ok = Emit(compiled, '\r');
        } else if (c == '-' && i > 0) {
            if (EmitRange(compiled, pattern, i) == 0) return 0;
        } else {
            ok = Emit(compiled, c);
        }
        if (!ok) return -1;
    }
    return static_cast<int>(compiled.size());
}

PatternProgram BuildProgram(std::string_view compiled, bool fold) {
    compiled = CutAtNul(compiled);
    PatternProgram program;
    ByteSet recorded;
    bool escape = false;
    bool matchedBefore = false;  // an element that starts an attempt came before
    std::size_t i = 0;
    while (i < compiled.size()) {
        const auto c = static_cast<std::uint8_t>(compiled[i]);
        std::size_t next = i + 1;
        PatternElement e;
        if (escape || std::strchr("\\?[]<>*@", c) == nullptr) {
            e = MakeElement(ElementKind::Set, Single(c));
            recorded = Single(c);
            escape = false;
        } else if (c == '\\') {
            escape = true;
            ++i;
            continue;
        } else if (c == '?') {
            e = MakeElement(ElementKind::Set, AllButNul());
            recorded = Single(c);
        } else if (c == '[') {
            e = ParseSet(compiled, i, next, recorded);
        } else if (c == ']') {
            e = MakeFail(0);
        } else if (c == '<' || c == '>') {
            e = MakeElement(ElementKind::Boundary, Separators());
            recorded = Single(c);
        } else if (!matchedBefore) {  // a repeat with nothing before it to repeat
            e = MakeFail(0);
        } else {
            e = MakeElement(ElementKind::Repeat, recorded);
            e.AtLeastOne = c == '@';
            recorded = Single(c);
        }
        matchedBefore = true;
        program.push_back(e);
        if (e.Kind == ElementKind::Fail) break;
        i = next;
    }
    if (program.empty() || program.back().Kind != ElementKind::Fail) program.emplace_back();
    for (auto& e : program) {
        if (fold) e.Members = Folded(e.Members);
        SetStops(e);
    }
    return program;
}

std::ptrdiff_t RunProgram(const PatternProgram& program, std::string_view text, int& length,
                          StopCheck* stop) {
    return Run<true>(program, text, length, stop);
}

std::ptrdiff_t MatchPattern(std::string_view text, std::string_view compiled, int& length) {
    return RunProgram(BuildProgram(compiled, false), text, length);
}

NeedleFilter ChooseNeedleFilter(std::string_view needle, bool fold) {
    NeedleFilter f;
    const auto byteAt = [&](std::size_t i) { return static_cast<std::uint8_t>(needle[i]); };
    for (std::size_t i = 1; i < needle.size(); ++i)
        if (Rarity(byteAt(i), fold) < Rarity(byteAt(f.OffsetA), fold)) f.OffsetA = i;
    // The second byte: the rarest of the others, a different value where one exists.
    unsigned best = ~0u;
    f.OffsetB = f.OffsetA;
    for (std::size_t i = 0; i < needle.size(); ++i) {
        if (i == f.OffsetA) continue;
        const unsigned score =
            Rarity(byteAt(i), fold) + (byteAt(i) == byteAt(f.OffsetA) ? 20000 : 0);
        if (score < best) {
            best = score;
            f.OffsetB = i;
        }
    }
    f.ByteA = byteAt(f.OffsetA);
    f.ByteB = byteAt(f.OffsetB);
    f.MaskA = fold && IsAsciiLetter(f.ByteA) ? 0x20 : 0;
    f.MaskB = fold && IsAsciiLetter(f.ByteB) ? 0x20 : 0;
    return f;
}

int PrepareMatcher(TextMatcher& matcher, std::string_view searchText, int options) {
    matcher = TextMatcher{};
    const bool fold = (options & TextCase) == 0;
    std::string text(CutAtNul(searchText));
    if (fold)
        std::transform(text.begin(), text.end(), text.begin(), [](char c) {
            return static_cast<char>(FoldByte(static_cast<std::uint8_t>(c)));
        });
    matcher.Regular = (options & TextRegular) != 0;
    matcher.Fold = fold;
    if (matcher.Regular) {
        std::string compiled;
        if (CompilePattern(text, compiled) < 1) return 0;
        matcher.Program = BuildProgram(compiled, fold);
    } else {
        if (text.empty()) return 0;
        matcher.Needle = std::move(text);
        matcher.Filter = ChooseNeedleFilter(matcher.Needle, fold);
    }
    matcher.Usable = true;
    return 1;
}

std::ptrdiff_t FindNext(const TextMatcher& matcher, std::string_view text, int& length,
                        StopCheck* stop) {
    length = 0;
    if (!matcher.Usable) return -1;
    if (matcher.Regular) return RunProgram(matcher.Program, text, length, stop);
    const FilteredNeedle needle{matcher.Needle.data(), matcher.Needle.size(), matcher.Fold,
                                matcher.Filter};
    const char* hit = FindFiltered(text.data(), text.size(), needle);
    if (hit == nullptr) return -1;
    const auto offset = static_cast<std::size_t>(hit - text.data());
    if (std::memchr(text.data(), 0, offset) != nullptr) return -1;  // the text ended before
    length = static_cast<int>(matcher.Needle.size());
    return static_cast<std::ptrdiff_t>(offset);
}

std::ptrdiff_t FindInText(std::string_view text, std::string_view pattern, int options,
                          int& length) {
    TextMatcher matcher;
    PrepareMatcher(matcher, pattern, (options & TextRegular) | TextCase);
    return FindNext(matcher, text, length);
}

std::ptrdiff_t FindInSpan(const TextMatcher& matcher, std::string_view span, int& length) {
    length = 0;
    if (!matcher.Usable) return -1;
    if (matcher.Regular) return Run<false>(matcher.Program, span, length, nullptr);
    const FilteredNeedle needle{matcher.Needle.data(), matcher.Needle.size(), matcher.Fold,
                                matcher.Filter};
    const char* hit = FindFiltered(span.data(), span.size(), needle);
    if (hit == nullptr) return -1;
    length = static_cast<int>(matcher.Needle.size());
    return hit - span.data();
}
