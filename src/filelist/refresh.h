// Looking at listed files again: a found file's record brought up to date with the file as it
// now is (after a save, a replace or a copy onto it, or a change by another program), and a
// file that is no longer there marked as gone.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "filelist/record.h"

enum class FileState { Unchanged, Changed, Gone };

// Looks at the record's file: when it is a regular file, its size, date, time and last-write
// time become the record's (Changed when any of them, or Gone, was different); when it is no
// longer there, the record is marked Gone and keeps the rest. Anything else (another kind of
// file in its place, a directory that cannot be read now) leaves the record as it is, as does
// a record without a name (its file deleted or moved from the list).
FileState RefreshFoundFile(FoundFileRecord& record);

// Looks again at every listed file in one of directories (full paths, as records keep them).
// Returns the table positions whose record changed, in table order.
std::vector<std::size_t> RefreshDirectories(FoundFileTable& table,
                                            const std::set<std::string>& directories);
