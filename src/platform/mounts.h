// The machine's mounted file systems, in the order the system lists them: the "drives" of
// the design are the real ones; the pseudo ones (proc, sysfs, cgroup, devpts, ...) are never
// searched.
#pragma once

#include <string>
#include <vector>

struct MountPoint {
    std::string Path;
    std::string Type;
    bool Pseudo = false;
};

// Read afresh from /proc/self/mountinfo on each call.
std::vector<MountPoint> ListMounts();
// The mount points of real file systems, in the system's order.
std::vector<std::string> ListDrives();
// Whether a file-system type name is one of the pseudo file systems.
bool IsPseudoFileSystemType(const std::string& type);
