// The temporary-tree fixture of the tests.
#include "support/temp_tree.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Removes name in the current directory and everything below it, giving back rights a test
// took away. It changes into each directory in turn, so that neither the length of a path nor
// the limit of open files gets in the way.
void RemoveHere(const std::string& name) {
    struct stat st {};
    if (::lstat(name.c_str(), &st) != 0) return;
    if (!S_ISDIR(st.st_mode)) {
        ::unlink(name.c_str());
        return;
    }
    ::chmod(name.c_str(), 0700);
    if (::chdir(name.c_str()) == 0) {
        std::vector<std::string> names;
        if (DIR* dir = ::opendir(".")) {
            while (const dirent* d = ::readdir(dir))
                if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0)
                    names.emplace_back(d->d_name);
            ::closedir(dir);
        }
        for (const std::string& entry : names) RemoveHere(entry);
        if (::chdir("..") != 0) return;
    }
    ::rmdir(name.c_str());
}

}  // namespace

TempTree::TempTree() {
    std::string templ = (fs::temp_directory_path() / "vaskor-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    m_root = templ;
}

TempTree::~TempTree() {
    const int here = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::size_t slash = m_root.rfind('/');
    if (::chdir(m_root.substr(0, slash).c_str()) == 0) RemoveHere(m_root.substr(slash + 1));
    if (here >= 0) {
        if (::fchdir(here) != 0) std::perror("TempTree: back to the directory before");
        ::close(here);
    }
}

std::string TempTree::Comb(const std::string& relative, int levels, int width,
                           const std::string& name, const std::string& content) {
    std::string path = Mkdir(relative);
    int dir = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 0; level < levels && dir >= 0; ++level) {
        for (int i = width - 1; i >= 0; --i) {
            const std::string sub = name + std::to_string(i);
            ::mkdirat(dir, sub.c_str(), 0755);
            const int fd = ::openat(dir, (sub + "/f.txt").c_str(),
                                    O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, content.data(), content.size()) < 0)
                throw std::runtime_error("Comb: cannot write " + sub);
            ::close(fd);
        }
        const int next = ::openat(dir, (name + "0").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(dir);
        dir = next;
        path += "/" + name + "0";
    }
    if (dir < 0) throw std::runtime_error("Comb: cannot make the tree");
    ::close(dir);
    return path;
}

std::string TempTree::Path(const std::string& relative) const {
    return relative.empty() ? m_root : m_root + "/" + relative;
}

std::string TempTree::Write(const std::string& relative, const std::string& content) {
    std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::string TempTree::Mkdir(const std::string& relative) {
    std::string path = Path(relative);
    fs::create_directories(path);
    return path;
}

std::string TempTree::Symlink(const std::string& target, const std::string& relative) {
    std::string path = Path(relative);
    fs::create_directories(fs::path(path).parent_path());
    if (::symlink(target.c_str(), path.c_str()) != 0) throw std::runtime_error("symlink failed");
    return path;
}

std::string TempTree::Fifo(const std::string& relative) {
    std::string path = Path(relative);
    if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return path;
}

void TempTree::SetTime(const std::string& relative, int year, int month, int day, int hour,
                       int minute, int second) {
    const std::time_t when = LocalTime(year, month, day, hour, minute, second);
    timeval times[2] = {{when, 0}, {when, 0}};
    if (::lutimes(Path(relative).c_str(), times) != 0) throw std::runtime_error("lutimes failed");
}

std::time_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return std::mktime(&tm);
}

void TempTree::Chmod(const std::string& relative, unsigned mode) {
    ::chmod(Path(relative).c_str(), mode);
}

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> TempFilesIn(const std::string& dir) {
    std::vector<std::string> paths;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (entry.path().filename().string().rfind("tmp", 0) == 0)
            paths.push_back(entry.path().string());
    }
    return paths;
}

unsigned ModeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

SmallTmpfs::SmallTmpfs(std::string dir) : m_dir(std::move(dir)) {
    m_mounted = ::geteuid() == 0 && ::mount("tmpfs", m_dir.c_str(), "tmpfs", 0, "size=64k") == 0;
}

SmallTmpfs::~SmallTmpfs() {
    if (m_mounted) ::umount2(m_dir.c_str(), MNT_DETACH);
}

bool SmallTmpfs::MakeReadOnly() {
    return m_mounted &&
           ::mount("tmpfs", m_dir.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}
