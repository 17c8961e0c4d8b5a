// Full-path resolution of typed paths and the process's current directory.
#include "platform/paths.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/openfile.h"

namespace {

std::string HomeDirectory() {
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

}  // namespace

std::optional<std::string> ResolveFullPath(const std::string& typed, const std::string& base) {
    if (typed.find('\0') != std::string::npos) return std::nullopt;
    std::string path = typed;
    for (char& c : path)
        if (c == '\\') c = '/';
    if (path == "~" || path.rfind("~/", 0) == 0) {
        std::string home = HomeDirectory();
        if (home.empty()) return std::nullopt;
        path = home + path.substr(1);
    }
    if (path.empty() || path[0] != '/') {
        if (base.empty()) return std::nullopt;
        path = base + "/" + path;
    }

    std::vector<std::string> parts;
    std::size_t i = 0;
    while (i < path.size()) {
        std::size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(std::move(part));
        }
        i = j + 1;
    }
    std::string full;
    for (const std::string& part : parts) full += "/" + part;
    return full.empty() ? std::string("/") : full;
}

std::string CurrentDirectory() {
    std::vector<char> buffer(4096);
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "";
        buffer.resize(buffer.size() * 2);
    }
    // A directory outside the process's root comes as "(unreachable)/...": no path to use.
    if (buffer[0] != '/') return "";
    return buffer.data();
}

std::string CurrentDirectoryShownName() {
    const char* pwd = std::getenv("PWD");
    struct stat shell {};
    struct stat here {};
    if (pwd && pwd[0] == '/' && StatPath(pwd, shell) && ::stat(".", &here) == 0 &&
        shell.st_dev == here.st_dev && shell.st_ino == here.st_ino)
        return pwd;
    return ".";
}

bool ChangeDirectory(const std::string& dir) {
    if (dir.size() < PATH_MAX) return ::chdir(dir.c_str()) == 0;
    UniqueFd fd = OpenPath(dir, O_PATH | O_DIRECTORY);
    return fd && ::fchdir(fd.Get()) == 0;
}

bool CanEnterDirectory(const std::string& dir) {
    UniqueFd fd = OpenPath(dir, O_PATH | O_DIRECTORY);
    // Searching the directory is what entering it needs; "." inside it is the directory itself.
    return fd && ::faccessat(fd.Get(), ".", X_OK, 0) == 0;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}
