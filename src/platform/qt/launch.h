// Starting another program on a found file: detached, from an argument list and never through
// a shell, in a working directory of the caller's choice; the desktop's default application of
// a file type; the editor a viewer choice names; and a recorder with which tests see what would
// have been started.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/desktopentry.h"

struct ProgramStart {
    QString Program;
    QStringList Arguments;
    QString WorkingDirectory;
    bool operator==(const ProgramStart&) const = default;
};

// Starts the program detached from Vaskor. Returns true when it was started. While a
// LaunchRecorder is installed, records the request instead and returns true.
bool StartDetachedProgram(const ProgramStart& start);

// The desktop id of the desktop's default application for a MIME type ("text/plain"), as
// xdg-mime names it, or "" when there is none. While a LaunchRecorder is installed, its
// DefaultApplications answer instead.
std::string DefaultApplicationForType(const QString& mimeType);

// The program the desktop opens the file with (its MIME type's default application), or ""
// when it has none or no file is named.
std::string AssociatedProgram(const std::string& file);

// The start of the program args names (its first), with the rest as its arguments.
ProgramStart StartOf(const std::vector<std::string>& args, const std::string& directory);

// The desktop id of the desktop's text editor: the default application for plain text.
std::string TextEditorId();
// How the viewer choice names the desktop's text editor: its name and program ("Text Editor
// (gedit)"), or "Text Editor (xdg-open)" when the desktop names none.
QString TextEditorLabel();

// The argument list that starts the editor of a viewer choice (ids 400 to 403) on file at a
// position: the desktop's text editor for 400 (Vaskor's own editor, which has no program) and
// 402, or xdg-open when the desktop names none; for 401 the application stored in program, or
// the file type's associated one when none is stored; for 403 the command line in program.
// Empty when nothing can be started.
std::vector<std::string> EditorArguments(int viewerChoice, const std::string& program,
                                         const std::string& file, EditorPosition at = {});

// Records the programs started and answers the default-application questions, for tests.
// Installed from construction to destruction; one at a time.
class LaunchRecorder {
  public:
    LaunchRecorder();
    ~LaunchRecorder();
    LaunchRecorder(const LaunchRecorder&) = delete;
    LaunchRecorder& operator=(const LaunchRecorder&) = delete;

    std::map<QString, std::string> DefaultApplications;  // MIME type -> desktop id
    std::vector<ProgramStart> Started;
};
