// Directory enumeration with the walk's visibility rules, and the cache of the descriptors the
// listed directories keep.
#include "platform/dirlist.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/magic.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/mounts.h"
#include "platform/openfile.h"
#include "platform/paths.h"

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

// The type of the open directory, or its device when the type alone does not tell (devtmpfs
// has the type of tmpfs). A directory on the device of a parent that is not pseudo lies on the
// same file system: its type need not be asked. Sets device.
bool IsPseudoDirectory(int fd, const PseudoFileSystems& pseudo, const DirListing* parent,
                       std::uint64_t& device) {
    struct stat st {};
    const bool known = ::fstat(fd, &st) == 0;
    device = known ? static_cast<std::uint64_t>(st.st_dev) : 0;
    if (known && parent != nullptr && !parent->Pseudo && parent->Device == device) return false;
    struct statfs fs {};
    if (::fstatfs(fd, &fs) == 0 && IsPseudoType(static_cast<long>(fs.f_type))) return true;
    return known &&
           std::find(pseudo.Devices.begin(), pseudo.Devices.end(), device) != pseudo.Devices.end();
}

constexpr int DirectoryFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW;

// Whether the entry is seen, and as what. A link is what it points to, except that a link to
// a directory is never seen.
bool Visible(int dirFd, const char* name, unsigned char type, EntryKind& kind) {
    if (name[0] == '.') return false;  // hidden, and "." and ".."
    if (type == DT_LNK || type == DT_UNKNOWN) {
        struct stat st {};
        const int flags = type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
        if (::fstatat(dirFd, name, &st, flags) != 0) return false;
        if (S_ISREG(st.st_mode))
            type = DT_REG;
        else if (S_ISDIR(st.st_mode) && type != DT_LNK)
            type = DT_DIR;
        else
            return false;
    }
    if (type == DT_REG) {
        kind = EntryKind::File;
        return true;
    }
    if (type == DT_DIR) {
        kind = EntryKind::Directory;
        return true;
    }
    return false;
}

// Reads the visible entries of the open directory, in the order the file system gives them.
void ReadEntries(int fd, std::vector<DirEntry>& entries) {
    alignas(dirent64) char buffer[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buffer, sizeof buffer);
        if (got <= 0) return;
        for (ssize_t at = 0; at < got;) {
            const auto* d = reinterpret_cast<const dirent64*>(buffer + at);
            at += d->d_reclen;
            EntryKind kind = EntryKind::File;
            if (Visible(fd, d->d_name, d->d_type, kind)) entries.push_back({d->d_name, kind});
        }
    }
}

// Opens with open: when it fails for want of descriptors, again as the cache says. With hold,
// the descriptor counts as held from before the open until the caller drops it; while the
// opener waits for room it holds nothing.
template <typename Open>
UniqueFd OpenWithRoom(DirectoryCache* cache, bool hold, Open open) {
    for (int attempt = 0;; ++attempt) {
        if (cache && hold) cache->Hold();
        UniqueFd fd = open();
        if (fd) return fd;
        const int error = errno;
        if (cache && hold) cache->Drop();
        if (!cache || !cache->MakeRoom(error, attempt)) {
            errno = error;
            return fd;
        }
    }
}

std::size_t OpenDescriptors() {
    std::size_t count = 0;
    if (DIR* dir = ::opendir("/proc/self/fd")) {
        while (const dirent* d = ::readdir(dir))
            if (d->d_name[0] != '.') ++count;
        ::closedir(dir);
        return count > 0 ? count - 1 : 0;  // the one reading the list
    }
    return 16;
}

}  // namespace

PseudoFileSystems MountedPseudoFileSystems() {
    PseudoFileSystems pseudo;
    for (const MountPoint& mount : ListMounts())
        if (mount.Pseudo && mount.Device != 0) pseudo.Devices.push_back(mount.Device);
    return pseudo;
}

DirectoryCache::DirectoryCache(DescriptorRoom room)
    : m_room{room.Kept, std::max<std::size_t>(room.Held, 1)} {}

DirectoryCache::~DirectoryCache() = default;

DescriptorRoom DirectoryCache::RoomForProcess() {
    constexpr std::size_t MostKept = 65536;
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return {MostKept, MostKept};
    const auto allowed = static_cast<std::size_t>(limit.rlim_cur);
    const std::size_t open = OpenDescriptors();
    const std::size_t free = allowed > open ? allowed - open : 0;
    const std::size_t rest = free - std::min<std::size_t>(8, free / 3);
    return {std::min(rest / 2, MostKept), rest - rest / 2};
}

std::size_t DirectoryCache::Kept() const {
    std::lock_guard lock(m_mutex);
    return m_kept;
}

void DirectoryCache::Hold() {
    int held = m_held.load(std::memory_order_relaxed);
    for (;;) {
        if (static_cast<std::size_t>(held) < m_room.Held) {
            if (m_held.compare_exchange_weak(held, held + 1, std::memory_order_relaxed)) return;
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            held = m_held.load(std::memory_order_relaxed);
        }
    }
}

void DirectoryCache::Drop() {
    m_held.fetch_sub(1, std::memory_order_relaxed);
}

bool DirectoryCache::CloseOldestIdle() {
    for (DirListing* listing = m_oldest; listing; listing = listing->m_newer) {
        std::uint32_t idle = DirListing::Open;
        if (!listing->m_state.compare_exchange_strong(idle, 0, std::memory_order_acq_rel))
            continue;  // pinned: in use this moment
        ::close(listing->m_fd);
        listing->m_fd = -1;
        Forget(*listing);
        return true;
    }
    return false;
}

bool DirectoryCache::MakeRoom(int error, int attempt) {
    if (error != EMFILE && error != ENFILE) return false;
    {
        std::lock_guard lock(m_mutex);
        if (CloseOldestIdle()) return true;
    }
    // Files being read are closed when their scan ends; kept descriptors are pinned only for
    // the moment of an open. When for a while there are neither, the descriptors are held by
    // something else, and waiting longer would not help.
    constexpr int Patience = 250;  // 50 ms
    if (m_held.load(std::memory_order_relaxed) == 0 && attempt >= Patience) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    return true;
}

bool DirectoryCache::Keep(DirListing& listing, int fd) {
    std::lock_guard lock(m_mutex);
    if (m_kept >= m_room.Kept && !CloseOldestIdle()) return false;
    listing.m_fd = fd;
    listing.m_older = m_newest;
    listing.m_newer = nullptr;
    (m_newest ? m_newest->m_newer : m_oldest) = &listing;
    m_newest = &listing;
    listing.m_linked = true;
    ++m_kept;
    listing.m_state.store(DirListing::Open, std::memory_order_release);
    return true;
}

void DirectoryCache::Forget(DirListing& listing) {
    if (!listing.m_linked) return;
    (listing.m_older ? listing.m_older->m_newer : m_oldest) = listing.m_newer;
    (listing.m_newer ? listing.m_newer->m_older : m_newest) = listing.m_older;
    listing.m_older = listing.m_newer = nullptr;
    listing.m_linked = false;
    --m_kept;
}

DirListing::~DirListing() {
    if (!m_cache) return;
    {
        std::lock_guard lock(m_cache->m_mutex);
        m_cache->Forget(*this);
    }
    if (m_state.load(std::memory_order_acquire) & Open) ::close(m_fd);
}

int DirListing::Pin() const {
    std::uint32_t state = m_state.load(std::memory_order_acquire);
    while (state & Open) {
        if (m_state.compare_exchange_weak(state, state + 1, std::memory_order_acquire)) return m_fd;
    }
    return -1;
}

void DirListing::Unpin() const {
    m_state.fetch_sub(1, std::memory_order_release);
}

bool DirListing::HasDescriptor() const {
    return (m_state.load(std::memory_order_acquire) & Open) != 0;
}

UniqueFd DirListing::OpenEntry(const std::string& name, int flags, bool hold) const {
    return OpenWithRoom(m_cache.get(), hold, [&] {
        const int dir = Pin();
        if (dir < 0) return OpenPath(JoinPath(Path, name), flags);
        UniqueFd fd(::openat(dir, name.c_str(), flags | O_CLOEXEC));
        const int error = errno;
        Unpin();
        errno = error;
        return fd;
    });
}

bool DirListing::FileInfo(const std::string& name, std::uint64_t& size,
                          std::time_t& lastWrite) const {
    struct stat st {};
    bool ok = false;
    if (const int dir = Pin(); dir >= 0) {
        ok = ::fstatat(dir, name.c_str(), &st, 0) == 0;
        Unpin();
    } else if (const std::string path = JoinPath(Path, name); path.size() < PATH_MAX) {
        ok = ::stat(path.c_str(), &st) == 0;
    } else {
        // A path too long for the system is opened a piece at a time, which takes descriptors:
        // it waits for room as any open of the walk does.
        UniqueFd fd = OpenEntry(name, O_PATH, true);
        ok = fd && ::fstat(fd.Get(), &st) == 0;
        if (fd && m_cache) {
            fd.Reset();
            m_cache->Drop();
        }
    }
    if (!ok || !S_ISREG(st.st_mode)) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    lastWrite = st.st_mtime;
    return true;
}

void ReadDirListing(const std::string& dir, DirListing& listing, const DirListing* parent,
                    const std::string& name, const std::shared_ptr<DirectoryCache>& cache,
                    const PseudoFileSystems& pseudo) {
    listing.Path = dir;
    listing.m_cache = cache;
    // The first directory of a walk may be named through a link; the others never are.
    const bool relative = parent && !name.empty();
    DirectoryCache* holder = relative ? parent->Cache() : cache.get();
    UniqueFd fd =
        relative ? parent->OpenEntry(name, DirectoryFlags, true) : OpenWithRoom(holder, true, [&] {
            return OpenPath(dir, DirectoryFlags & ~O_NOFOLLOW);
        });
    if (!fd) return;
    if (IsPseudoDirectory(fd.Get(), pseudo, relative ? parent : nullptr, listing.Device)) {
        listing.Pseudo = true;
    } else {
        ReadEntries(fd.Get(), listing.Entries);
        if (cache && cache->Keep(listing, fd.Get())) fd.Release();
    }
    fd.Reset();
    if (holder) holder->Drop();
}
