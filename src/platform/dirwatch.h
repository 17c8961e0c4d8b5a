// Noticing changes in directories while they are shown: one inotify descriptor watching each
// directory for files written, their attributes changed, made, removed or renamed, read when
// it is readable (a window waits on it in its event loop; nothing polls).
#pragma once

#include <map>
#include <set>
#include <string>

#include "platform/fd.h"

class DirectoryWatch {
  public:
    DirectoryWatch();
    DirectoryWatch(const DirectoryWatch&) = delete;
    DirectoryWatch& operator=(const DirectoryWatch&) = delete;
    ~DirectoryWatch();

    // The descriptor that becomes readable when changes wait, or -1 when the system gives none.
    int Fd() const { return m_fd.Get(); }
    // Watches exactly directories (full paths) from now on: those watched before and not named
    // are left. Returns how many are watched; the system's limit on watches may leave some out.
    std::size_t Watch(const std::set<std::string>& directories);
    // The directories in which something changed since the last call, from the events waiting
    // (without blocking); a directory removed or moved away is among them too.
    std::set<std::string> TakeChanges();

  private:
    UniqueFd m_fd;
    std::map<int, std::string> m_directories;  // by watch descriptor
};
