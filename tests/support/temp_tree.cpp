// The temporary-tree fixture of the tests.
#include "support/temp_tree.h"

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

TempTree::TempTree() {
    std::string templ = (fs::temp_directory_path() / "vaskor-test-XXXXXX").string();
    if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
    m_root = templ;
}

TempTree::~TempTree() {
    std::error_code ec;
    // Give back any rights a test took away so that everything can be removed.
    for (auto it = fs::recursive_directory_iterator(
             m_root, fs::directory_options::skip_permission_denied, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    }
    ::chmod(m_root.c_str(), 0700);
    fs::remove_all(m_root, ec);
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
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    timeval times[2] = {{std::mktime(&tm), 0}, {std::mktime(&tm), 0}};
    if (::lutimes(Path(relative).c_str(), times) != 0) throw std::runtime_error("lutimes failed");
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
