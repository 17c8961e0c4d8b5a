// Sorting the found-file table by name, size or date, by directory or across directories.
#pragma once

#include <cstddef>

#include "filelist/record.h"

struct SortOptions {
    int SortMode = 0;   // 0 no sort, 1 name, 2 size, 3 date
    int SortOrder = 1;  // 1 ascending, -1 descending, 0 never sort
    int SortDir = 0;    // 0 directory first, 1 across directories

    bool operator==(const SortOptions&) const = default;
};

// Sorts the first count slots in place; emptied slots go last. Does nothing when count is 0,
// SortOrder is 0 or SortMode is 0. Not stable. With progress, a long sort goes in steps and
// tells it of each.
void SortFoundFiles(FoundFileTable& table, std::size_t count, const SortOptions& options,
                    ListProgress* progress = nullptr);

// The comparators: negative when a goes first, positive when b does, 0 when they are equal.
// An empty slot (nullptr) goes after every record whatever the order; with SortDir 0 the
// directories decide first. Names and directories compare with ASCII letters folded.
int CompareByName(const FoundFileRecord* a, const FoundFileRecord* b, const SortOptions& options);
int CompareBySize(const FoundFileRecord* a, const FoundFileRecord* b, const SortOptions& options);
int CompareByDate(const FoundFileRecord* a, const FoundFileRecord* b, const SortOptions& options);
