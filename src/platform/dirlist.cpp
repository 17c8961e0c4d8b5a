// Directory enumeration with the walk's visibility rules.
#include "platform/dirlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

bool IsPseudoType(long type) {
    switch (type) {
        case PROC_SUPER_MAGIC:
        case SYSFS_MAGIC:
        case DEVPTS_SUPER_MAGIC:
        case CGROUP_SUPER_MAGIC:
        case CGROUP2_SUPER_MAGIC:
        case DEBUGFS_MAGIC:
        case TRACEFS_MAGIC:
        case SECURITYFS_MAGIC:
        case BPF_FS_MAGIC:
        case PSTOREFS_MAGIC:
        case EFIVARFS_MAGIC:
        case 0x62656570:  // configfs
        case 0x65735543:  // fusectl
        case BINFMTFS_MAGIC:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsPseudoFileSystem(const std::string& dir) {
    struct statfs st {};
    return ::statfs(dir.c_str(), &st) == 0 && IsPseudoType(static_cast<long>(st.f_type));
}

// Reads the entries of one directory in the order the file system gives them.
class DirReader {
  public:
    // Opens name inside the open directory parentFd (or dir itself when parentFd is -1), which
    // spares the system the lookup of the whole path.
    DirReader(int parentFd, const std::string& name, const std::string& dir);
    ~DirReader();
    DirReader(const DirReader&) = delete;
    DirReader& operator=(const DirReader&) = delete;

    bool IsOpen() const { return m_dir != nullptr; }
    // The next visible entry. Returns false at the end (or when the directory could not be
    // read at all).
    bool Next(DirEntry& entry);
    int Fd() const;

  private:
    DIR* m_dir = nullptr;
};

DirReader::DirReader(int parentFd, const std::string& name, const std::string& dir) {
    if (parentFd < 0) {
        m_dir = ::opendir(dir.c_str());
        return;
    }
    int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return;
    m_dir = ::fdopendir(fd);
    if (!m_dir) ::close(fd);
}

DirReader::~DirReader() {
    if (m_dir) ::closedir(m_dir);
}

int DirReader::Fd() const {
    return m_dir ? ::dirfd(m_dir) : -1;
}

bool DirReader::Next(DirEntry& entry) {
    if (!m_dir) return false;
    while (dirent* d = ::readdir(m_dir)) {
        if (d->d_name[0] == '.') continue;  // hidden, and "." and ".."
        unsigned char type = d->d_type;
        if (type == DT_LNK || type == DT_UNKNOWN) {
            // A link is what it points to, except that a link to a directory is never seen.
            struct stat st {};
            int flags = type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
            if (::fstatat(Fd(), d->d_name, &st, flags) != 0) continue;
            if (S_ISREG(st.st_mode))
                type = DT_REG;
            else if (S_ISDIR(st.st_mode) && type != DT_LNK)
                type = DT_DIR;
            else
                continue;
        }
        if (type == DT_REG) {
            entry.Name = d->d_name;
            entry.Kind = EntryKind::File;
            return true;
        }
        if (type == DT_DIR) {
            entry.Name = d->d_name;
            entry.Kind = EntryKind::Directory;
            return true;
        }
    }
    return false;
}

bool DirListing::FileInfo(const std::string& name, std::uint64_t& size,
                          std::time_t& lastWrite) const {
    struct stat st {};
    if (!Fd || ::fstatat(Fd.Get(), name.c_str(), &st, 0) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    lastWrite = st.st_mtime;
    return true;
}

void ReadDirListing(const std::string& dir, DirListing& listing, const DirListing* parent,
                    const std::string& name) {
    listing.Path = dir;
    DirReader reader(parent && !name.empty() ? parent->Fd.Get() : -1, name, dir);
    if (!reader.IsOpen()) return;
    DirEntry entry;
    while (reader.Next(entry)) listing.Entries.push_back(std::move(entry));
    listing.Fd.Reset(::fcntl(reader.Fd(), F_DUPFD_CLOEXEC, 0));
}
