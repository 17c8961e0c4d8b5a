// Sorting the found-file table. (The comparators come with the text search.)
#include "filelist/sort.h"

void SortFoundFiles(FoundFileTable&, std::size_t, const SortOptions&) {}
