// The found-file table: adding records, the duplicate test, and handles to records.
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

FoundFileRecord* FoundFileTable::At(std::size_t position) {
    return position < m_order.size() ? m_records[m_order[position]].get() : nullptr;
}

const FoundFileRecord* FoundFileTable::At(std::size_t position) const {
    return position < m_order.size() ? m_records[m_order[position]].get() : nullptr;
}

RecordHandle FoundFileTable::HandleAt(std::size_t position) const {
    if (position >= m_order.size()) return {};
    return RecordHandle{m_order[position], m_generation};
}

FoundFileRecord* FoundFileTable::Lookup(RecordHandle handle) {
    if (handle.Generation != m_generation || handle.Slot >= m_records.size()) return nullptr;
    return m_records[handle.Slot].get();
}

const FoundFileRecord* FoundFileTable::Lookup(RecordHandle handle) const {
    return const_cast<FoundFileTable*>(this)->Lookup(handle);
}

int FoundFileTable::Free(RecordHandle handle) {
    if (!Lookup(handle)) return 0;
    m_records[handle.Slot].reset();
    return 1;
}

void FoundFileTable::Clear() {
    m_records.clear();
    m_order.clear();
    m_keys.clear();
    m_keysBuilt = false;
    // Slots are numbered afresh; the new generation keeps old handles from naming new records.
    ++m_generation;
    if (m_generation == 0) m_generation = 1;
}

int AddFoundFile(FoundFileTable& table, bool duplicateCheck, const std::string& directory,
                 const FileEntryInfo& entry, int count, std::uint64_t& totalBytes) {
    try {
        if (duplicateCheck && !table.m_keysBuilt) {
            // The key set answers the same question as comparing with every used slot, in
            // constant time.
            for (const auto& record : table.m_records)
                if (record) table.m_keys.insert(KeyOf(record->Directory, record->FileName));
            table.m_keysBuilt = true;
        }
        std::string key = table.m_keysBuilt ? KeyOf(directory, entry.Name) : std::string();
        if (duplicateCheck && table.m_keys.count(key)) return count;
        auto record = std::make_unique<FoundFileRecord>();
        record->Directory = directory;
        record->FileName = entry.Name;
        record->Size = entry.Size;
        record->Date = entry.Date;
        record->Time = entry.Time;
        record->LastWrite = entry.LastWrite;
        table.m_records.push_back(std::move(record));
        try {
            table.m_order.push_back(static_cast<std::uint32_t>(table.m_records.size() - 1));
        } catch (const std::bad_alloc&) {
            table.m_records.pop_back();
            throw;
        }
        if (table.m_keysBuilt) table.m_keys.insert(std::move(key));
    } catch (const std::bad_alloc&) {
        return -1;
    }
    totalBytes += entry.Size;
    return count + 1;
}

int SameFile(const FoundFileRecord& a, const FoundFileRecord& b) {
    return a.FileName == b.FileName && a.Directory == b.Directory ? 0 : 1;
}
