// Choosing each drive's current directory.
#include "platform/qt/drives.h"

#include "platform/mounts.h"

namespace {

bool Below(const std::string& path, const std::string& dir) {
    if (dir == "/") return !path.empty() && path[0] == '/';
    return path == dir || path.rfind(dir + "/", 0) == 0;
}

}  // namespace

int DriveIndexOf(const std::vector<std::string>& mountPoints, const std::string& dir) {
    int index = -1;
    for (std::size_t i = 0; i < mountPoints.size(); ++i)
        if (Below(dir, mountPoints[i]) &&
            (index < 0 || mountPoints[i].size() >= mountPoints[std::size_t(index)].size()))
            index = int(i);
    return index;
}

std::vector<std::string> DriveDirectories(const std::vector<std::string>& mountPoints,
                                          const std::string& currentDirectory) {
    // The current directory lies on the deepest mount point above it.
    const int home = DriveIndexOf(mountPoints, currentDirectory);
    std::vector<std::string> dirs;
    for (const std::string& m : mountPoints)
        dirs.push_back(home >= 0 && m == mountPoints[std::size_t(home)] ? currentDirectory : m);
    return dirs;
}

std::vector<std::string> DriveDirectories(const std::string& currentDirectory) {
    return DriveDirectories(ListDrives(), currentDirectory);
}
