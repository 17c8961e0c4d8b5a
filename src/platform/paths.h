// Paths: full-path resolution of typed paths ("~" for home, "/" and "\" both separating
// directories), and the process's current directory, which plays the design's current
// directory.
#pragma once

#include <optional>
#include <string>

// The absolute, normalised path of typed against base (an absolute directory): "." and ".."
// resolved textually, repeated separators folded, no trailing "/" except for the root. A path
// beginning with "~/" or equal to "~" starts at the home directory. "\" separates
// directories as "/" does. Returns nullopt for an empty home or a NUL byte in typed.
std::optional<std::string> ResolveFullPath(const std::string& typed, const std::string& base);

// The process's current directory, or "/" when it cannot be had.
std::string CurrentDirectory();
// Whether dir names a directory that can be entered (the change-into test, without changing).
bool CanEnterDirectory(const std::string& dir);

// dir joined with name by one "/".
std::string JoinPath(const std::string& dir, const std::string& name);
