// The record of a found file and the table that holds the records of one search in the order
// they were found. The table owns its records; File Info List lines refer to them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "search/limits.h"

struct FoundFileRecord {
    std::string Directory;  // full path, no trailing "/" except for the root
    std::string FileName;   // as the directory listing gave it; emptied once deleted or moved
    std::uint64_t Size = 0;
    std::uint16_t Date = 0;  // packed: day bits 0-4, month 5-8, years since 1980 9-15
    std::uint16_t Time = 0;  // packed: seconds/2 bits 0-4, minutes 5-10, hours 11-15
    std::string TempName;    // temporary copy kept while replacing in all files
};

// What the directory listing tells about one file.
struct FileEntryInfo {
    std::string Name;
    std::uint64_t Size = 0;
    std::uint16_t Date = 0;
    std::uint16_t Time = 0;
};

struct FoundFileTable {
    // A slot is empty when its record was deleted from the list.
    std::vector<std::unique_ptr<FoundFileRecord>> Slots;
    std::size_t Capacity = limits::MaxFoundFiles;  // 0: no limit
    // Directory "\0" name of every record, built when the duplicate test is first needed.
    std::unordered_set<std::string> Keys;
    bool KeysBuilt = false;

    bool Full() const { return Capacity != 0 && Slots.size() >= Capacity; }
    std::size_t Used() const { return Slots.size(); }
    void Clear();
};

// Appends a record for the entry found in directory. Returns count + 1 when a record was
// appended, count when duplicateCheck is on and the file is already in the table, or -1 when
// no record could be made. totalBytes grows by the size of an appended record.
int AddFoundFile(FoundFileTable& table, bool duplicateCheck, const std::string& directory,
                 const FileEntryInfo& entry, int count, std::uint64_t& totalBytes);

// 0 when both records name the same file (same directory and name, compared exactly, since
// names that differ in case are different files), else 1.
int SameFile(const FoundFileRecord& a, const FoundFileRecord& b);
