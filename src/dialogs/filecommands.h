// The main window's file commands end to end: Delete File(s), Copy File(s) and Move File(s)
// (721, 722, 723) and Rename (725), with their dialogs and message boxes answering the file
// operations' questions. The caller hands in the entries and the current directory and takes
// back what to change in its list.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "fileops/fileops.h"

class QWidget;

// Command 721, 722 or 723 over the File Info List: entries are all its entries in list order
// (disabled ones too), selected the index of the selected one. Asks the scope (dialog 384, 385
// or 386), then runs the operation on the selected entry or on all of them. Returns the indices
// of the entries whose files were deleted or moved, ascending: the caller removes those entries
// from the list, from the last to the first. Nothing happens when selected is no entry.
std::vector<std::size_t> RunFileCommand(QWidget* owner, int command,
                                        const std::vector<FileOpEntry>& entries,
                                        std::size_t selected, const std::string& currentDirectory);

// Command 725 on the selected entry: asks the new name (dialog 392) and renames the file,
// or shows why it could not. Returns the file's new full path when it was renamed (the caller
// removes the entry from the list), else nullopt.
std::optional<std::string> RunRenameCommand(QWidget* owner, const FileOpEntry& entry,
                                            const std::string& currentDirectory);

// How long a copy or move of one file runs before its progress is shown with Cancel, in
// milliseconds (500; a test may set it lower).
int& CopyProgressDelayMs();
