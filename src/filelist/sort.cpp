// Sorting the found-file table: the three comparators and the sort over the table's slots.
// Names keep their case; comparing folds ASCII letters on the fly instead of on copies.
#include "filelist/sort.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/ascii.h"

namespace {

int Sign(int order) {
    return order < 0 ? -1 : 1;
}

unsigned char Folded(char c) {
    return static_cast<unsigned char>(AsciiLower(c));
}

// Without regard to ASCII case, other bytes unsigned, a text before any it begins.
int CompareFolded(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const int d = Folded(a[i]) - Folded(b[i]);
        if (d != 0) return d < 0 ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <typename T>
int CompareValues(T a, T b) {
    return a < b ? -1 : a > b ? 1 : 0;
}

// Empty slots last, then the directory when SortDir is 0. Sets decided when that settles it.
int CompareCommon(const FoundFileRecord* a, const FoundFileRecord* b, const SortOptions& options,
                  bool& decided) {
    decided = true;
    if (a == nullptr || b == nullptr) return (a == nullptr) - (b == nullptr);
    if (options.SortDir == 0) {
        const int d = CompareFolded(a->Directory, b->Directory);
        if (d != 0) return d * Sign(options.SortOrder);
    }
    decided = false;
    return 0;
}

}  // namespace

int CompareByName(const FoundFileRecord* a, const FoundFileRecord* b, const SortOptions& options) {
    bool decided = false;
    const int common = CompareCommon(a, b, options, decided);
    if (decided) return common;
    return CompareFolded(a->FileName, b->FileName) * Sign(options.SortOrder);
}

int CompareBySize(const FoundFileRecord* a, const FoundFileRecord* b, const SortOptions& options) {
    bool decided = false;
    const int common = CompareCommon(a, b, options, decided);
    if (decided) return common;
    return CompareValues(a->Size, b->Size) * Sign(options.SortOrder);
}

int CompareByDate(const FoundFileRecord* a, const FoundFileRecord* b, const SortOptions& options) {
    bool decided = false;
    const int common = CompareCommon(a, b, options, decided);
    if (decided) return common;
    const int d = CompareValues(a->Date, b->Date);
    return (d != 0 ? d : CompareValues(a->Time, b->Time)) * Sign(options.SortOrder);
}

namespace {

// Runs this long are sorted in one go; a merge tells of its progress as often.
constexpr std::size_t StepLength = 4096;

// Sorts order in runs, then merges the runs pairwise into scratch and back, telling progress
// after every run and every StepLength merged.
template <typename Less>
void SortInSteps(std::vector<std::uint32_t>::iterator order, std::size_t n, Less less,
                 ListProgress& progress) {
    for (std::size_t i = 0; i < n; i += StepLength) {
        std::sort(order + static_cast<std::ptrdiff_t>(i),
                  order + static_cast<std::ptrdiff_t>(std::min(n, i + StepLength)), less);
        progress.Step();
    }
    std::vector<std::uint32_t> from(order, order + static_cast<std::ptrdiff_t>(n));
    std::vector<std::uint32_t> to(n);
    std::size_t sinceStep = 0;
    for (std::size_t width = StepLength; width < n; width *= 2) {
        for (std::size_t start = 0; start < n; start += 2 * width) {
            std::size_t a = start;
            const std::size_t aEnd = std::min(n, start + width);
            std::size_t b = aEnd;
            const std::size_t bEnd = std::min(n, start + 2 * width);
            for (std::size_t out = start; out < bEnd; ++out) {
                to[out] = b < bEnd && (a == aEnd || less(from[b], from[a])) ? from[b++] : from[a++];
                if (++sinceStep == StepLength) {
                    sinceStep = 0;
                    progress.Step();
                }
            }
        }
        from.swap(to);
    }
    std::copy(from.begin(), from.end(), order);
}

}  // namespace

void SortFoundFiles(FoundFileTable& table, std::size_t count, const SortOptions& options,
                    ListProgress* progress) {
    if (count == 0 || options.SortOrder == 0 || options.SortMode < 1 || options.SortMode > 3)
        return;
    using Comparator = int (*)(const FoundFileRecord*, const FoundFileRecord*, const SortOptions&);
    const Comparator compare = options.SortMode == 1   ? CompareByName
                               : options.SortMode == 2 ? CompareBySize
                                                       : CompareByDate;
    count = std::min(count, table.m_order.size());
    const auto& records = table.m_records;
    const auto less = [&](std::uint32_t a, std::uint32_t b) {
        return compare(records[a].get(), records[b].get(), options) < 0;
    };
    if (progress != nullptr && count > StepLength)
        SortInSteps(table.m_order.begin(), count, less, *progress);
    else
        std::sort(table.m_order.begin(), table.m_order.begin() + static_cast<std::ptrdiff_t>(count),
                  less);
}
