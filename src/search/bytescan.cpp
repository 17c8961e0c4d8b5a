// The vectorised byte scans and the choice of code path. The hot loops compare 32 or 16 text
// bytes per step at the two filter offsets of the needle and only compare the whole needle
// where both filter bytes agree.
#include "search/bytescan.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VASKOR_X86 1
#endif

namespace {

bool Verify(const char* at, const FilteredNeedle& needle) {
    if (!needle.Fold) return std::memcmp(at, needle.Text, needle.Length) == 0;
    for (std::size_t i = 0; i < needle.Length; ++i) {
        if (FoldByte(static_cast<std::uint8_t>(at[i])) != static_cast<std::uint8_t>(needle.Text[i]))
            return false;
    }
    return true;
}

bool FilterAt(const char* at, const NeedleFilter& f) {
    return (static_cast<std::uint8_t>(at[f.OffsetA]) | f.MaskA) == f.ByteA &&
           (static_cast<std::uint8_t>(at[f.OffsetB]) | f.MaskB) == f.ByteB;
}

// Candidates from s to last (inclusive), one at a time.
const char* FindFilteredTail(const char* text, std::size_t s, std::size_t last,
                             const FilteredNeedle& needle) {
    for (; s <= last; ++s) {
        if (FilterAt(text + s, needle.Filter) && Verify(text + s, needle)) return text + s;
    }
    return nullptr;
}

// Tests the candidates whose bits are set in hits, candidate 0 at base.
const char* VerifyHits(const char* base, std::uint64_t hits, const FilteredNeedle& needle) {
    while (hits != 0) {
        const char* at = base + __builtin_ctzll(hits);
        if (Verify(at, needle)) return at;
        hits &= hits - 1;
    }
    return nullptr;
}

const char* FindFilteredPortable(const char* text, std::size_t n, const FilteredNeedle& needle) {
    if (n < needle.Length) return nullptr;
    const std::size_t last = n - needle.Length;
    const NeedleFilter& f = needle.Filter;
    if (f.MaskA != 0) return FindFilteredTail(text, 0, last, needle);
    std::size_t s = 0;
    while (s <= last) {
        const void* hit = std::memchr(text + s + f.OffsetA, f.ByteA, last - s + 1);
        if (hit == nullptr) return nullptr;
        s = static_cast<std::size_t>(static_cast<const char*>(hit) - text) - f.OffsetA;
        if (FilterAt(text + s, f) && Verify(text + s, needle)) return text + s;
        ++s;
    }
    return nullptr;
}

const char* FindFirstOf3Portable(const char* text, std::size_t n, std::uint8_t a, std::uint8_t b,
                                 std::uint8_t c) {
    for (std::size_t i = 0; i < n; ++i) {
        const auto x = static_cast<std::uint8_t>(text[i]);
        if (x == a || x == b || x == c) return text + i;
    }
    return nullptr;
}

#ifdef VASKOR_X86

__attribute__((target("sse2"))) const char* FindFilteredSse2(const char* text, std::size_t n,
                                                             const FilteredNeedle& needle) {
    if (n < needle.Length) return nullptr;
    const std::size_t last = n - needle.Length;
    const NeedleFilter& f = needle.Filter;
    const __m128i byteA = _mm_set1_epi8(static_cast<char>(f.ByteA));
    const __m128i byteB = _mm_set1_epi8(static_cast<char>(f.ByteB));
    const __m128i maskA = _mm_set1_epi8(static_cast<char>(f.MaskA));
    const __m128i maskB = _mm_set1_epi8(static_cast<char>(f.MaskB));
    const char* pa = text + f.OffsetA;
    const char* pb = text + f.OffsetB;
    std::size_t s = 0;
    // Every load stays below text + n: s + 15 <= last keeps s + offset + 15 <= n - 1.
    for (; s + 32 <= last + 1; s += 32) {
        const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + s));
        const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pa + s + 16));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + s));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + s + 16));
        const __m128i e0 = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a0, maskA), byteA),
                                         _mm_cmpeq_epi8(_mm_or_si128(b0, maskB), byteB));
        const __m128i e1 = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a1, maskA), byteA),
                                         _mm_cmpeq_epi8(_mm_or_si128(b1, maskB), byteB));
        const auto hits = static_cast<std::uint32_t>(_mm_movemask_epi8(e0)) |
                          static_cast<std::uint32_t>(_mm_movemask_epi8(e1)) << 16;
        if (hits == 0) continue;
        if (const char* at = VerifyHits(text + s, hits, needle)) return at;
    }
    return FindFilteredTail(text, s, last, needle);
}

__attribute__((target("avx2"))) const char* FindFilteredAvx2(const char* text, std::size_t n,
                                                             const FilteredNeedle& needle) {
    if (n < needle.Length) return nullptr;
    const std::size_t last = n - needle.Length;
    const NeedleFilter& f = needle.Filter;
    const __m256i byteA = _mm256_set1_epi8(static_cast<char>(f.ByteA));
    const __m256i byteB = _mm256_set1_epi8(static_cast<char>(f.ByteB));
    const __m256i maskA = _mm256_set1_epi8(static_cast<char>(f.MaskA));
    const __m256i maskB = _mm256_set1_epi8(static_cast<char>(f.MaskB));
    const char* pa = text + f.OffsetA;
    const char* pb = text + f.OffsetB;
    std::size_t s = 0;
    // Every load stays below text + n: s + 31 <= last keeps s + offset + 31 <= n - 1.
    for (; s + 64 <= last + 1; s += 64) {
        const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa + s));
        const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pa + s + 32));
        const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb + s));
        const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pb + s + 32));
        const __m256i e0 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a0, maskA), byteA),
                                            _mm256_cmpeq_epi8(_mm256_or_si256(b0, maskB), byteB));
        const __m256i e1 = _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a1, maskA), byteA),
                                            _mm256_cmpeq_epi8(_mm256_or_si256(b1, maskB), byteB));
        const __m256i any = _mm256_or_si256(e0, e1);
        if (_mm256_testz_si256(any, any)) continue;
        const std::uint64_t hits =
            static_cast<std::uint32_t>(_mm256_movemask_epi8(e0)) |
            static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(e1))) << 32;
        if (const char* at = VerifyHits(text + s, hits, needle)) return at;
    }
    return FindFilteredTail(text, s, last, needle);
}

__attribute__((target("sse2"))) const char* FindFirstOf3Sse2(const char* text, std::size_t n,
                                                             std::uint8_t a, std::uint8_t b,
                                                             std::uint8_t c) {
    const __m128i va = _mm_set1_epi8(static_cast<char>(a));
    const __m128i vb = _mm_set1_epi8(static_cast<char>(b));
    const __m128i vc = _mm_set1_epi8(static_cast<char>(c));
    std::size_t i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
        const __m128i e = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)),
                                       _mm_cmpeq_epi8(x, vc));
        const int bits = _mm_movemask_epi8(e);
        if (bits != 0) return text + i + __builtin_ctz(static_cast<unsigned>(bits));
    }
    return FindFirstOf3Portable(text + i, n - i, a, b, c);
}

__attribute__((target("avx2"))) const char* FindFirstOf3Avx2(const char* text, std::size_t n,
                                                             std::uint8_t a, std::uint8_t b,
                                                             std::uint8_t c) {
    const __m256i va = _mm256_set1_epi8(static_cast<char>(a));
    const __m256i vb = _mm256_set1_epi8(static_cast<char>(b));
    const __m256i vc = _mm256_set1_epi8(static_cast<char>(c));
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + i));
        const __m256i e =
            _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(x, va), _mm256_cmpeq_epi8(x, vb)),
                            _mm256_cmpeq_epi8(x, vc));
        const auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(e));
        if (bits != 0) return text + i + __builtin_ctz(bits);
    }
    return FindFirstOf3Sse2(text + i, n - i, a, b, c);
}

#endif  // VASKOR_X86

using FilteredFn = const char* (*)(const char*, std::size_t, const FilteredNeedle&);
using FirstOf3Fn = const char* (*)(const char*, std::size_t, std::uint8_t, std::uint8_t,
                                   std::uint8_t);

struct Kernels {
    ScanLevel Level = ScanLevel::Portable;
    FilteredFn Filtered = FindFilteredPortable;
    FirstOf3Fn FirstOf3 = FindFirstOf3Portable;
};

bool Supported(ScanLevel level) {
#ifdef VASKOR_X86
    __builtin_cpu_init();
    if (level == ScanLevel::Avx2) return __builtin_cpu_supports("avx2");
    if (level == ScanLevel::Sse2) return __builtin_cpu_supports("sse2");
#endif
    return level == ScanLevel::Portable;
}

Kernels KernelsFor(ScanLevel level) {
    Kernels k;
    k.Level = level;
#ifdef VASKOR_X86
    if (level == ScanLevel::Avx2) {
        k.Filtered = FindFilteredAvx2;
        k.FirstOf3 = FindFirstOf3Avx2;
    } else if (level == ScanLevel::Sse2) {
        k.Filtered = FindFilteredSse2;
        k.FirstOf3 = FindFirstOf3Sse2;
    }
#endif
    return k;
}

Kernels& Active() {
    static Kernels kernels = KernelsFor(Supported(ScanLevel::Avx2)   ? ScanLevel::Avx2
                                        : Supported(ScanLevel::Sse2) ? ScanLevel::Sse2
                                                                     : ScanLevel::Portable);
    return kernels;
}

}  // namespace

const char* FindFiltered(const char* text, std::size_t n, const FilteredNeedle& needle) {
    return Active().Filtered(text, n, needle);
}

const char* FindFirstOf3(const char* text, std::size_t n, std::uint8_t a, std::uint8_t b,
                         std::uint8_t c) {
    return Active().FirstOf3(text, n, a, b, c);
}

ScanLevel ActiveScanLevel() {
    return Active().Level;
}

bool UseScanLevel(ScanLevel level) {
    if (!Supported(level)) return false;
    Active() = KernelsFor(level);
    return true;
}

const char* ScanLevelName(ScanLevel level) {
    switch (level) {
        case ScanLevel::Avx2:
            return "AVX2";
        case ScanLevel::Sse2:
            return "SSE2";
        case ScanLevel::Portable:
            break;
    }
    return "portable";
}
