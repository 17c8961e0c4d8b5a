// Adding records to the found-file table and the duplicate test.
#include "filelist/record.h"

#include <new>

namespace {
std::string KeyOf(const std::string& directory, const std::string& name) {
    std::string key = directory;
    key += '\0';
    key += name;
    return key;
}
}  // namespace

void FoundFileTable::Clear() {
    Slots.clear();
    Keys.clear();
    KeysBuilt = false;
}

namespace {
// The key set answers the same question as comparing with every used slot, in constant time.
void BuildKeys(FoundFileTable& table) {
    for (const auto& record : table.Slots)
        if (record) table.Keys.insert(KeyOf(record->Directory, record->FileName));
    table.KeysBuilt = true;
}
}  // namespace

int AddFoundFile(FoundFileTable& table, bool duplicateCheck, const std::string& directory,
                 const FileEntryInfo& entry, int count, std::uint64_t& totalBytes) {
    try {
        if (duplicateCheck && !table.KeysBuilt) BuildKeys(table);
        std::string key = table.KeysBuilt ? KeyOf(directory, entry.Name) : std::string();
        if (duplicateCheck && table.Keys.count(key)) return count;
        auto record = std::make_unique<FoundFileRecord>();
        record->Directory = directory;
        record->FileName = entry.Name;
        record->Size = entry.Size;
        record->Date = entry.Date;
        record->Time = entry.Time;
        table.Slots.push_back(std::move(record));
        if (table.KeysBuilt) table.Keys.insert(std::move(key));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    totalBytes += entry.Size;
    return count + 1;
}

int SameFile(const FoundFileRecord& a, const FoundFileRecord& b) {
    return a.FileName == b.FileName && a.Directory == b.Directory ? 0 : 1;
}
