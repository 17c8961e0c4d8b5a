// The Directory box's list of "drives": for each mount point of a real file system, in the
// system's order, the directory the list offers for it.
#pragma once

#include <string>
#include <vector>

// The current directory for the drive whose mount point lies above it, the mount point for
// every other drive.
std::vector<std::string> DriveDirectories(const std::vector<std::string>& mountPoints,
                                          const std::string& currentDirectory);
// The same over the machine's drives.
std::vector<std::string> DriveDirectories(const std::string& currentDirectory);
