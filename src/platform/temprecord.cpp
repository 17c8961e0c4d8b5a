// The record of named temporary files, kept as this process's list in the state directory:
// "+" or "-", the device, the inode and the path's length, then the path.
#include "platform/temprecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

#include "platform/statedir.h"

namespace {

constexpr char kSub[] = "temporary";

struct FileKey {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
};

// This process's list. A forked child starts its own, and so does a change of the state
// directory (tests point it elsewhere).
struct Record {
    std::mutex Mutex;
    pid_t Owner = 0;
    std::string Directory;
    StateFile List;
    std::map<std::string, FileKey> Live;
};

Record& TheRecord() {
    static Record record;
    return record;
}

std::string Line(char sign, const std::string& path, FileKey key) {
    return sign + std::to_string(key.Device) + " " + std::to_string(key.Inode) + " " +
           std::to_string(path.size()) + ":" + path + "\n";
}

// The entries still live at the end of a list.
std::map<std::string, FileKey> Replay(const std::string& text) {
    std::map<std::string, FileKey> live;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char sign = text[pos++];
        std::istringstream fields(text.substr(pos, 64));
        FileKey key;
        std::size_t length = 0;
        char colon = 0;
        if (!(fields >> key.Device >> key.Inode >> length >> colon) || colon != ':') break;
        pos += static_cast<std::size_t>(fields.tellg());
        if (pos + length + 1 > text.size()) break;  // a line cut short by the kill
        std::string path = text.substr(pos, length);
        pos += length + 1;
        if (sign == '+')
            live[path] = key;
        else
            live.erase(path);
    }
    return live;
}

bool IsTemporaryName(const std::string& path) {
    return path.compare(path.rfind('/') + 1, 3, "tmp") == 0;
}

}  // namespace

int RecordTemporaryFile(const std::string& path, int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    const FileKey key{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino)};
    Record& record = TheRecord();
    std::lock_guard lock(record.Mutex);
    const std::string dir = StateDirectory();
    if (record.Owner != ::getpid() || record.Directory != dir || !record.List.Open()) {
        // Never the parent's list: closing this copy of its descriptor leaves its lock.
        record.List = StateFile();
        record.Live.clear();
        record.Owner = ::getpid();
        record.Directory = dir;
        if (int error = record.List.Create(kSub, ".list")) return error;
    }
    if (int error = record.List.Append(Line('+', path, key))) return error;
    record.Live[path] = key;
    return 0;
}

void ForgetTemporaryFile(const std::string& path) {
    Record& record = TheRecord();
    std::lock_guard lock(record.Mutex);
    if (record.Owner != ::getpid() || !record.List.Open()) return;
    const auto live = record.Live.find(path);
    if (live == record.Live.end()) return;
    const FileKey key = live->second;
    record.Live.erase(live);
    // An empty record starts again from nothing, so that a long session's list stays short.
    if (record.Live.empty() && ::ftruncate(record.List.Fd(), 0) == 0) return;
    (void)record.List.Append(Line('-', path, key));
}

int RemoveLeftTemporaryFiles() {
    int removed = 0;
    for (StateFile& list : ClaimLeftStateFiles(kSub)) {
        std::string text;
        if (list.ReadAll(text) != 0) continue;
        for (const auto& [path, key] : Replay(text)) {
            struct stat info {};
            if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
                static_cast<std::uint64_t>(info.st_dev) != key.Device ||
                static_cast<std::uint64_t>(info.st_ino) != key.Inode || !IsTemporaryName(path))
                continue;
            if (::unlink(path.c_str()) == 0) ++removed;
        }
        list.Remove();
    }
    return removed;
}
