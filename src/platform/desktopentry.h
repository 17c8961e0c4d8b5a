// Desktop entries, the freedesktop files that name the program the desktop opens a file type
// with: where an entry lies, what its Exec key runs, and the argument list that opens one file
// in it, built without a shell so that no file name can change what runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The keys of an entry's [Desktop Entry] group that starting it needs.
struct DesktopEntry {
    std::string Exec;       // the command line, its string escapes already undone
    bool Terminal = false;  // the program must run in a terminal
};

// The file of the entry with desktop id `id` ("org.gnome.TextEditor.desktop"): the first of
// dataHome/applications/id and dir/applications/id for each directory of dataDirs (separated by
// ":"). Returns "" when none exists or id is not a plain file name ending in ".desktop".
std::string FindDesktopEntry(const std::string& id, const std::string& dataHome,
                             const std::string& dataDirs);
// The same in the directories of the environment: $XDG_DATA_HOME (~/.local/share when unset),
// then $XDG_DATA_DIRS (/usr/local/share:/usr/share when unset).
std::string FindDesktopEntry(const std::string& id);

// Reads the entry at path. Returns 1, or 0 when it cannot be read or has no Exec key.
int ReadDesktopEntry(const std::string& path, DesktopEntry& entry);

// The arguments of an Exec command line for opening file: split where the desktop entry rules
// split (spaces outside double quotes, backslash escapes inside them), file put whole, as one
// argument or within one, in place of %f, %F, %u and %U (appended as the last argument when
// the line has none of them), "%%" made "%", and the other field codes left out. Returns an
// empty list for a line that cannot be split (an unfinished quote, nothing to run).
std::vector<std::string> ExecArguments(std::string_view exec, const std::string& file);

// The argument list that starts the program the FileView settings name on file, as the desktop
// does: a desktop id (ending in ".desktop") runs its entry's Exec line, or "xdg-open file" when
// the entry wants a terminal; "notepad.exe" (any letter case) stands for the desktop's text
// editor, whose desktop id is textEditorId, or "xdg-open file" when that is "" or unusable; any
// other text is the program itself, run as it stands with file as its one argument. Returns an
// empty list when program is empty or its entry cannot be used.
std::vector<std::string> ViewerArguments(const std::string& program, const std::string& file,
                                         const std::string& textEditorId);
