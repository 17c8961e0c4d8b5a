// Starting another program on a found file: detached, from an argument list and never through
// a shell, in a working directory of the caller's choice; the desktop's default application of
// a file type; and a recorder with which tests see what would have been started.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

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
