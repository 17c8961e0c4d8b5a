// Reading the mount table from /proc/self/mountinfo.
#include "platform/mounts.h"

#include <sys/sysmacros.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>

namespace {

// mountinfo escapes space, tab, newline and backslash as three octal digits.
std::string Unescape(const std::string& field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            int value = 0;
            bool octal = true;
            for (std::size_t k = 1; k <= 3; ++k) {
                char c = field[i + k];
                if (c < '0' || c > '7')
                    octal = false;
                else
                    value = value * 8 + (c - '0');
            }
            if (octal) {
                out += static_cast<char>(value);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

// "major:minor" as a device number; 0 when it cannot be read.
std::uint64_t ParseDevice(const std::string& field) {
    unsigned major = 0, minor = 0;
    char colon = 0;
    std::istringstream in(field);
    if (!(in >> major >> colon >> minor) || colon != ':') return 0;
    return makedev(major, minor);
}

// Whether path is dir or lies below it. Nothing counts as below "/" here: a pseudo file system
// there would be mounted over by the real root.
bool Inside(const std::string& path, const std::string& dir) {
    if (dir == "/") return false;
    return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 &&
                           path[dir.size()] == '/');
}

}  // namespace

bool IsPseudoFileSystemType(const std::string& type) {
    static constexpr std::array<std::string_view, 22> pseudo = {
        "proc",       "sysfs",   "devtmpfs",    "devpts", "cgroup",    "cgroup2",
        "debugfs",    "tracefs", "securityfs",  "bpf",    "pstore",    "efivarfs",
        "configfs",   "fusectl", "binfmt_misc", "mqueue", "hugetlbfs", "autofs",
        "rpc_pipefs", "nsfs",    "selinuxfs",   "ramfs"};
    for (std::string_view name : pseudo)
        if (type == name) return true;
    return false;
}

std::vector<MountPoint> ListMounts() {
    std::vector<MountPoint> mounts;
    std::ifstream in("/proc/self/mountinfo");
    std::string line;
    while (std::getline(in, line)) {
        // id parent major:minor root mountpoint options [optional...] - type source superopts
        std::istringstream fields(line);
        std::string id, parent, device, root, point, options, word;
        if (!(fields >> id >> parent >> device >> root >> point >> options)) continue;
        while (fields >> word && word != "-") {
        }
        std::string type;
        if (!(fields >> type)) continue;
        mounts.push_back(
            MountPoint{Unescape(point), type, IsPseudoFileSystemType(type), ParseDevice(device)});
    }
    return mounts;
}

std::vector<std::string> ListDrives(const std::vector<MountPoint>& mounts) {
    std::vector<std::string> drives;
    for (const MountPoint& mount : mounts) {
        if (mount.Pseudo) continue;
        const auto underPseudo = [&](const MountPoint& other) {
            return other.Pseudo && Inside(mount.Path, other.Path);
        };
        if (std::any_of(mounts.begin(), mounts.end(), underPseudo)) continue;
        if (std::find(drives.begin(), drives.end(), mount.Path) == drives.end())
            drives.push_back(mount.Path);
    }
    return drives;
}

std::vector<std::string> ListDrives() {
    return ListDrives(ListMounts());
}
