// The state directory and its locked files, with POSIX calls only.
#include "platform/statedir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/filesteps.h"
#include "platform/paths.h"

std::string StateDirectory() {
    // Relative values of the variables are to be ignored.
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state && state[0] == '/') return JoinPath(state, "vaskor");
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return JoinPath(home, ".local/state/vaskor");
    return std::string();
}

int MakeStateDirectory(const std::string& sub, std::string& dir) {
    const std::string top = StateDirectory();
    if (top.empty()) return ENOENT;
    dir = sub.empty() ? top : JoinPath(top, sub);
    return MakeDirectories(dir);
}

int StateFile::Create(const std::string& sub, const std::string& suffix) {
    std::string dir;
    if (int error = MakeStateDirectory(sub, dir)) return error;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string path = dir + "/" + RandomSuffix() + suffix;
        UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_APPEND, 0600));
        if (!fd) {
            if (errno == EEXIST) continue;
            return errno;
        }
        // A start that looks for left files at this very moment may hold the lock of the new,
        // empty file: it removes it, and this one takes another name.
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        m_fd = std::move(fd);
        m_path = path;
        m_directorySynced = false;
        return 0;
    }
    return EEXIST;
}

int StateFile::Append(std::string_view bytes) {
    return WriteAll(m_fd.Get(), bytes);
}

int StateFile::Sync() {
    if (::fsync(m_fd.Get()) != 0) return errno;
    if (!m_directorySynced) SyncDirectory(DirectoryOf(m_path));
    m_directorySynced = true;
    return 0;
}

int StateFile::ReadAll(std::string& bytes) const {
    return ReadAllAt(m_fd.Get(), bytes);
}

void StateFile::Remove() {
    if (!m_fd) return;
    ::unlink(m_path.c_str());
    m_fd.Reset();
}

std::vector<StateFile> ClaimLeftStateFiles(const std::string& sub) {
    std::vector<StateFile> claimed;
    const std::string top = StateDirectory();
    if (top.empty()) return claimed;
    const std::string dir = JoinPath(top, sub);
    DIR* listing = ::opendir(dir.c_str());
    if (!listing) return claimed;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing))
        if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
    ::closedir(listing);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        StateFile file;
        file.m_path = dir + "/" + name;
        file.m_fd.Reset(::open(file.m_path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_APPEND));
        if (!file.m_fd || ::flock(file.m_fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;
        // Its owner may have removed it between the listing and the lock.
        struct stat info {};
        if (::fstat(file.m_fd.Get(), &info) != 0 || info.st_nlink == 0 || !S_ISREG(info.st_mode))
            continue;
        claimed.push_back(std::move(file));
    }
    return claimed;
}
