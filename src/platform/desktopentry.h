// Desktop entries, the freedesktop files that name the program the desktop opens a file type
// with: where an entry lies, what its Exec key runs, and the argument list that opens one file
// in it, built without a shell so that no file name can change what runs. An editor command
// line the user types is read by the same rules, with the line and column of a hit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The keys of an entry's [Desktop Entry] group that starting it needs.
struct DesktopEntry {
    std::string Name;       // the untranslated Name key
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

// Where in a file an editor is to open it: the line and the column of a hit, both counted
// from 1. A Line of 0 names no place: the file opens as the editor opens any file.
struct EditorPosition {
    std::int64_t Line = 0;
    std::int64_t Column = 0;  // 0 with a line: its first column
};

// The arguments of a desktop entry's Exec line for opening file: split where the desktop entry
// rules split (spaces outside double quotes, backslash escapes inside them), file put whole, as
// one argument or within one, in place of %f, %F, %u and %U (appended as the last argument when
// the line has none of them), "%%" made "%", and the other field codes left out. When the
// program is one of the editors Vaskor knows (gedit, kate, code, ...) and an argument is a file
// code alone, that argument becomes the editor's own way of naming the file at the position.
// Returns an empty list for a line that cannot be split (an unfinished quote, nothing to run).
std::vector<std::string> ExecArguments(std::string_view exec, const std::string& file,
                                       EditorPosition at = {});

// The arguments of an editor command line the user typed ("Any other Editor"), read as an Exec
// line whose %f (and %F, %u, %U) is the file, %l the line and %c the column (1 for each when
// there is no position). Without a file code the file is the last argument; a command that is
// a bare program name of a known editor also gets that editor's line and column arguments.
// Returns an empty list for a line that cannot be split.
std::vector<std::string> EditorCommandArguments(std::string_view command, const std::string& file,
                                                EditorPosition at = {});

// The argument list that starts the program the FileView settings name on file, as the desktop
// does: a desktop id (ending in ".desktop") runs its entry's Exec line, or "xdg-open file" when
// the entry wants a terminal; any other text is an editor command line (EditorCommandArguments).
// Returns an empty list when program is empty or its entry cannot be used.
std::vector<std::string> ViewerArguments(const std::string& program, const std::string& file,
                                         EditorPosition at = {});

// How the viewer choice names the desktop's application with desktop id `id`: its Name and, in
// brackets, the program its Exec line runs ("Text Editor (gnome-text-editor)"); the Name alone
// when that is the program's name. Returns "" when the entry cannot be found or read.
std::string ApplicationLabel(const std::string& id);
