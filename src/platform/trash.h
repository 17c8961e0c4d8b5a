// The desktop's trash (the freedesktop.org trash): moving a file into the home trash or into
// the trash at the top of its own file system, with the record that lets a file manager put
// it back.
#pragma once

#include <string>

// What a move to the trash did. Result is 1 when the file now lies in a trash (TrashedAs: its
// path there), 0 when no trash can take it (none on its file system, or none can be made), and
// -1 when the file itself could not be moved (Error: the errno, ENOENT when it is gone).
struct TrashResult {
    int Result = 0;
    int Error = 0;
    std::string TrashedAs;
};

// Moves the file (or symbolic link) at path to a trash: the home trash ($XDG_DATA_HOME/Trash,
// ~/.local/share/Trash when unset) when the file lies on its file system and can be made,
// else the top directory's ".Trash/UID" (when ".Trash" is a real directory with the
// sticky bit) or ".Trash-UID". Its record, info/NAME.trashinfo, is written in full and flushed
// before the file moves to files/NAME, NAME being the file's name made unique in that trash; a
// failure at any step leaves the file where it was. Never replaces anything.
TrashResult MoveToTrash(const std::string& path);

// The home trash directory, or "" when neither XDG_DATA_HOME nor HOME is usable.
std::string HomeTrashDirectory();

// The path as a trash record's Path value: every byte but letters, digits, "-", "_", ".", "~"
// and "/" written as "%XX".
std::string EscapeTrashPath(const std::string& path);
