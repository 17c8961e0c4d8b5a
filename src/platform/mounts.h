// The machine's mounted file systems, in the order the system lists them: the real ones are
// the drives the Directory box offers; the pseudo ones (proc, sysfs, cgroup, devpts, ...) are
// never searched.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MountPoint {
    std::string Path;
    std::string Type;
    bool Pseudo = false;
    std::uint64_t Device = 0;  // st_dev of the files on it
};

// Read afresh from /proc/self/mountinfo on each call.
std::vector<MountPoint> ListMounts();
// The mount points of real file systems, in the system's order, each once, and none inside the
// tree of a pseudo file system (such as /dev/shm under /dev, or /sys/fs/cgroup).
std::vector<std::string> ListDrives(const std::vector<MountPoint>& mounts);
std::vector<std::string> ListDrives();
// Whether a file-system type name is one of the pseudo file systems.
bool IsPseudoFileSystemType(const std::string& type);
