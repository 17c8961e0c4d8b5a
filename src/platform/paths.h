// Paths: full-path resolution of typed paths ("~" for home, "/" and "\" both separating
// directories), and the process's current directory, which is the search's current directory.
// Paths of any length work: those longer than the system's limit are taken a piece at a time.
#pragma once

#include <optional>
#include <string>

// The absolute, normalised path of typed against base (an absolute directory): "." and ".."
// resolved textually, repeated separators folded, no trailing "/" except for the root. A path
// beginning with "~/" or equal to "~" starts at the home directory. "\" separates
// directories as "/" does. Returns nullopt for an empty home, a NUL byte in typed, or a
// relative typed path when base is empty (the current directory could not be had).
std::optional<std::string> ResolveFullPath(const std::string& typed, const std::string& base);

// The process's current directory, or "" when it cannot be had (it was removed, or lies where
// its path cannot be read).
std::string CurrentDirectory();
// How to name the current directory to the user when CurrentDirectory() gives "": $PWD when it
// names the same directory, else ".".
std::string CurrentDirectoryShownName();
// Makes dir the current directory. Returns false when that is refused.
bool ChangeDirectory(const std::string& dir);
// Whether dir names a directory that can be entered (the change-into test, without changing).
bool CanEnterDirectory(const std::string& dir);

// dir joined with name by one "/".
std::string JoinPath(const std::string& dir, const std::string& name);
