// Choosing each drive's current directory.
#include "platform/qt/drives.h"

#include "platform/mounts.h"

namespace {

bool Below(const std::string& path, const std::string& dir) {
    if (dir == "/") return !path.empty() && path[0] == '/';
    return path == dir || path.rfind(dir + "/", 0) == 0;
}

}  // namespace

std::vector<std::string> DriveDirectories(const std::vector<std::string>& mountPoints,
                                          const std::string& currentDirectory) {
    // The current directory lies on the deepest mount point above it.
    std::string home;
    for (const std::string& m : mountPoints)
        if (Below(currentDirectory, m) && m.size() >= home.size()) home = m;
    std::vector<std::string> dirs;
    for (const std::string& m : mountPoints) dirs.push_back(m == home ? currentDirectory : m);
    return dirs;
}

std::vector<std::string> DriveDirectories(const std::string& currentDirectory) {
    return DriveDirectories(ListDrives(), currentDirectory);
}
