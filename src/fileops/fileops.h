// Delete, copy, move and rename of the File Info List's files: the run over the entries of a
// command, the destination and target-name rules, and the one-file operations with their
// messages. No file is ever left half written: copies go through a temporary file, moves and
// renames are single renames that replace only after the user said so, deletes go to the trash.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fileops/host.h"

// One entry of a run, as its found-file record gives it.
struct FileOpEntry {
    std::string Directory;  // full path
    std::string FileName;
};

// The file's full path: its directory, "/", its name.
std::string SourcePath(const FileOpEntry& entry);

// What one operation did: Result 1 when it was done, 0 when there was nothing to do or the
// user said No, -1 when it failed; Messages are the failure texts to show, in order.
struct FileOpResult {
    int Result = 0;
    std::vector<std::string> Messages;
    bool Stopped = false;  // the user stopped a long copy: the run ends
};

// What a run tells the list: for each entry, whether its file was deleted or moved, so that
// the entry leaves the list.
struct FileOpRun {
    std::vector<bool> Removed;
};

// Runs Delete, Copy or Move over entries in their order (the scope the user chose). Copy and
// Move ask for the destination before the first file; confirm asks before each file until the
// user answers Yes to all; Cancel, or a refused destination, ends the run. Relative paths are
// taken from currentDirectory (never the process's own). A failure on one file is shown and the
// run goes on with the next. An entry without a file name (its record is gone) is passed over.
FileOpRun RunFileOperation(FileOpKind kind, const std::vector<FileOpEntry>& entries, bool confirm,
                           const std::string& currentDirectory, FileOpsHost& host);

// The typed destination after its checks. Result 1: Destination is the text to build targets
// from (the whole field without its outer spaces; an existing directory ends with "/"); 0:
// the field was empty; -1: refused, Message says why.
struct DestinationCheck {
    int Result = 0;
    std::string Destination;
    std::string Message;
};
DestinationCheck CheckDestination(const std::string& typed, const std::string& currentDirectory,
                                  bool severalFiles);

// The target of a file: the destination's directory (relative to currentDirectory, "~" for the
// home directory, "/" and "\" separating) with the destination's name; without an extension
// that name takes the source's; a destination ending with a separator takes the source's name.
// nullopt when the destination cannot be resolved (a "~" without a home directory).
std::optional<std::string> TargetPath(const std::string& destination, const std::string& sourceName,
                                      const std::string& currentDirectory);

// Moves source to the trash. Where no trash can take it, the file is deleted for good only
// after the host's question, which says so (the run's "Yes to all" does not answer it). A file
// that stays gives -1 and no message (0 when the user said No).
FileOpResult DeleteOneFile(const std::string& source, FileOpsHost& host);
// Copies source to target. The same file by another path copies nothing; a source that cannot
// be opened copies nothing and says nothing; an existing target is replaced only after the
// overwrite question, and a symbolic link there is replaced itself, never the file it points
// to. A copy that lasts is shown through the host's progress, which may stop it.
FileOpResult CopyOneFile(const std::string& source, const std::string& target, FileOpsHost& host);
// Moves source to target: a rename on the same file system, else a copy that is flushed before
// the source is removed. A symbolic link is moved as a link either way; a relative one that
// leads nowhere from its new place is named. The same file does nothing; an existing target
// (a link there itself, never what it points to) is replaced only after the overwrite question.
FileOpResult MoveOneFile(const std::string& source, const std::string& target, FileOpsHost& host);

// What a rename did: Result 1 with NewPath the file's new full path, or -1 with Message.
struct RenameResult {
    int Result = -1;
    std::string NewPath;
    std::string Message;
};
// Renames the entry's file to the typed name (the whole field without its outer spaces): a bare
// name in the file's own directory, a name with a directory part there (a relative one from
// currentDirectory). Never replaces an existing file.
RenameResult RenameFile(const FileOpEntry& entry, const std::string& typed,
                        const std::string& currentDirectory);

// A field's text without its leading and trailing spaces and tabs.
std::string TrimField(const std::string& text);
