// The record of a found file and the table that holds the records of one search in the order
// they were found. The table owns its records; File Info List lines and windows refer to them
// through handles that stay valid while the table is sorted and turn to nothing once a record
// is freed or the table cleared.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/limits.h"

struct SortOptions;

struct FoundFileRecord {
    std::string Directory;  // full path, no trailing "/" except for the root
    std::string FileName;   // as the directory listing gave it; emptied once deleted or moved
    std::uint64_t Size = 0;
    std::uint16_t Date = 0;  // packed: day bits 0-4, month 5-8, years since 1980 9-15
    std::uint16_t Time = 0;  // packed: seconds/2 bits 0-4, minutes 5-10, hours 11-15
    std::int64_t LastWrite = 0;  // the last-write time Date and Time were packed from, in
                                 // seconds since 1970
    std::string TempName;        // temporary copy kept while replacing in all files
    bool Gone = false;           // the file was no longer there when last looked at
};

// Told of a long operation over the table (a sort, a fill of the list) a step at a time, a few
// milliseconds apart, so that a window can answer its events meanwhile.
class ListProgress {
  public:
    virtual ~ListProgress() = default;
    virtual void Step() = 0;
};

// What the directory listing tells about one file.
struct FileEntryInfo {
    std::string Name;
    std::uint64_t Size = 0;
    std::uint16_t Date = 0;
    std::uint16_t Time = 0;
    std::int64_t LastWrite = 0;
};

// Names one record of a table: the slot it was stored in and the table's generation at that
// time. A default handle names nothing.
struct RecordHandle {
    std::uint32_t Slot = 0;
    std::uint32_t Generation = 0;  // 0 never names a record

    bool operator==(const RecordHandle&) const = default;
};

class FoundFileTable {
  public:
    std::size_t Capacity = limits::MaxFoundFiles;  // 0: no limit

    // Positions 0 to Used() - 1 in table order: search order, then as sorted. A position whose
    // record was freed stays in its place, empty, until the table is cleared.
    std::size_t Used() const { return m_order.size(); }
    bool Full() const { return Capacity != 0 && Used() >= Capacity; }
    // The record at a position, nullptr for an emptied one.
    FoundFileRecord* At(std::size_t position);
    const FoundFileRecord* At(std::size_t position) const;
    RecordHandle HandleAt(std::size_t position) const;

    // The record the handle names, or nullptr when it was freed, the table was cleared since
    // the handle was given, or the handle names nothing.
    FoundFileRecord* Lookup(RecordHandle handle);
    const FoundFileRecord* Lookup(RecordHandle handle) const;

    // Releases the record and empties its position without moving the others. Returns 1, or 0
    // when the handle names no record.
    int Free(RecordHandle handle);
    // Releases every record; no handle given before names a record afterwards.
    void Clear();

  private:
    friend int AddFoundFile(FoundFileTable&, bool, const std::string&, const FileEntryInfo&, int,
                            std::uint64_t&);
    friend void SortFoundFiles(FoundFileTable&, std::size_t, const SortOptions&, ListProgress*);

    std::vector<std::unique_ptr<FoundFileRecord>> m_records;  // by slot, never reordered
    std::vector<std::uint32_t> m_order;                       // slots in table order
    std::uint32_t m_generation = 1;
    // Directory "\0" name of every record, built when the duplicate test is first needed.
    std::unordered_set<std::string> m_keys;
    bool m_keysBuilt = false;
};

// Appends a record for the entry found in directory. Returns count + 1 when a record was
// appended, count when duplicateCheck is on and the file is already in the table, or -1 when
// no record could be made. totalBytes grows by the size of an appended record.
int AddFoundFile(FoundFileTable& table, bool duplicateCheck, const std::string& directory,
                 const FileEntryInfo& entry, int count, std::uint64_t& totalBytes);

// 0 when both records name the same file (same directory and name, compared exactly, since
// names that differ in case are different files), else 1.
int SameFile(const FoundFileRecord& a, const FoundFileRecord& b);
