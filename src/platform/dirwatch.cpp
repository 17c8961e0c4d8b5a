// Directory watches with inotify.
#include "platform/dirwatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace {

// A file written and closed, its size or time or mode changed, an entry made, removed or
// renamed, and the directory itself removed or moved.
constexpr std::uint32_t kEvents = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_CREATE | IN_DELETE |
                                  IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;

}  // namespace

DirectoryWatch::DirectoryWatch() : m_fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

DirectoryWatch::~DirectoryWatch() = default;

std::size_t DirectoryWatch::Watch(const std::set<std::string>& directories) {
    if (!m_fd) return 0;
    for (auto it = m_directories.begin(); it != m_directories.end();) {
        if (directories.count(it->second)) {
            ++it;
            continue;
        }
        ::inotify_rm_watch(m_fd.Get(), it->first);
        it = m_directories.erase(it);
    }
    std::set<std::string> watched;
    for (const auto& [wd, path] : m_directories) watched.insert(path);
    for (const std::string& directory : directories) {
        if (watched.count(directory)) continue;
        const int wd = ::inotify_add_watch(m_fd.Get(), directory.c_str(), kEvents | IN_ONLYDIR);
        if (wd >= 0) m_directories[wd] = directory;
    }
    return m_directories.size();
}

std::set<std::string> DirectoryWatch::TakeChanges() {
    std::set<std::string> changed;
    if (!m_fd) return changed;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(m_fd.Get(), buffer, sizeof buffer);
        if (n <= 0) break;  // EAGAIN: nothing more waits
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            at += ssize_t(sizeof(inotify_event) + event->len);
            const auto it = m_directories.find(event->wd);
            if (it == m_directories.end()) continue;
            changed.insert(it->second);
            // The kernel has dropped a watch whose directory went.
            if (event->mask & IN_IGNORED) m_directories.erase(it);
        }
    }
    return changed;
}
