// Vaskor's state directory: what must outlive a run that was killed (the record of named
// temporary files, the old bytes of a file being written in place) lies in files of the state
// directory, each locked by the process that owns it, so that the next start can tell the files
// of a process that ended from those of a process still running.
//
//   StateFile record;
//   record.Create("temporary", ".list");   // $XDG_STATE_HOME/vaskor/temporary/XXXXXX.list
//   record.Append(bytes); record.Sync();   // durable once Sync returned 0
//   for (StateFile& left : ClaimLeftStateFiles("temporary")) { ... left.Remove(); }
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/fd.h"

// $XDG_STATE_HOME/vaskor, or ~/.local/state/vaskor when that is unset or relative; "" when
// neither variable gives an absolute path.
std::string StateDirectory();

// Makes the state directory's sub-directory sub (and those above it), for this user alone
// (0700). Returns 0 with dir set to its path, or the errno (ENOENT when there is no state
// directory).
int MakeStateDirectory(const std::string& sub, std::string& dir);

// A file of this process in a sub-directory of the state directory, created exclusively and
// locked (flock) for as long as the object lives, so that no other process takes it for one
// left by a killed run. The file stays on disk unless Remove removes it.
class StateFile {
  public:
    StateFile() = default;
    StateFile(StateFile&&) = default;
    StateFile& operator=(StateFile&&) = default;

    // Creates sub/XXXXXX + suffix (0600). Returns 0 or the errno.
    int Create(const std::string& sub, const std::string& suffix);
    // Appends all of bytes in one write where the system allows. Returns 0 or the errno.
    int Append(std::string_view bytes);
    // Flushes the file and, once after its creation, its directory. Returns 0 or the errno.
    int Sync();
    // The whole content, read from the start. Returns 0 or the errno.
    int ReadAll(std::string& bytes) const;
    // Removes the file and gives up its lock.
    void Remove();

    bool Open() const { return m_fd.Valid(); }
    int Fd() const { return m_fd.Get(); }
    const std::string& Path() const { return m_path; }

  private:
    friend std::vector<StateFile> ClaimLeftStateFiles(const std::string& sub);
    UniqueFd m_fd;
    std::string m_path;
    bool m_directorySynced = false;
};

// The files of sub whose process has ended (no one holds their lock), each locked now for the
// caller, in name order. Files of running processes are left alone.
std::vector<StateFile> ClaimLeftStateFiles(const std::string& sub);
