// Bringing found-file records up to date with their files.
#include "filelist/refresh.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/filetime.h"
#include "platform/openfile.h"
#include "platform/paths.h"

FileState RefreshFoundFile(FoundFileRecord& record) {
    if (record.FileName.empty()) return FileState::Unchanged;
    struct stat st {};
    if (!StatPath(JoinPath(record.Directory, record.FileName), st)) {
        // Only a file that is not there is gone; one that cannot be looked at now may be there.
        if (record.Gone || (errno != ENOENT && errno != ENOTDIR)) return FileState::Unchanged;
        record.Gone = true;
        return FileState::Gone;
    }
    // Something else by that name (a FIFO, a directory) is what opening it will meet.
    if (!S_ISREG(st.st_mode)) return FileState::Unchanged;
    const PackedDateTime packed = PackFileTime(st.st_mtime);
    const auto size = static_cast<std::uint64_t>(st.st_size);
    if (!record.Gone && record.Size == size && record.LastWrite == st.st_mtime &&
        record.Date == packed.Date && record.Time == packed.Time)
        return FileState::Unchanged;
    record.Gone = false;
    record.Size = size;
    record.Date = packed.Date;
    record.Time = packed.Time;
    record.LastWrite = st.st_mtime;
    return FileState::Changed;
}

std::vector<std::size_t> RefreshDirectories(FoundFileTable& table,
                                            const std::set<std::string>& directories) {
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < table.Used(); ++i) {
        FoundFileRecord* record = table.At(i);
        if (record && directories.count(record->Directory) &&
            RefreshFoundFile(*record) != FileState::Unchanged)
            changed.push_back(i);
    }
    return changed;
}
