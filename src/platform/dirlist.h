// Directory enumeration with the visibility rules of the walk: hidden entries (names that
// begin with ".") and system entries (anything that is neither a regular file nor a directory,
// and directories on pseudo file systems) are never seen; a symbolic link to a regular file is
// that file; a link to a directory is never seen. A listed directory keeps its descriptor while
// the walk's cache has room for it, so that its entries are opened relative to it; one whose
// descriptor had to be given up is opened again by its path.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fd.h"

enum class EntryKind { File, Directory };

struct DirEntry {
    std::string Name;
    EntryKind Kind = EntryKind::File;
};

// The devices of the pseudo file systems mounted when a walk starts (proc, sysfs, devtmpfs,
// cgroup, ...): a directory on one of them is known by what it is, whatever path, link or bind
// mount led to it.
struct PseudoFileSystems {
    std::vector<std::uint64_t> Devices;
};
PseudoFileSystems MountedPseudoFileSystems();

class DirListing;

// How many descriptors a walk may use: Kept for listed directories, Held for the files being
// read and the directories being listed at one moment.
struct DescriptorRoom {
    std::size_t Kept = 0;
    std::size_t Held = 1;
};

// The descriptors of listed directories that one walk keeps open, at most Kept of them, and
// the descriptors its threads hold for a while, at most Held at once. Should the process run
// out of descriptors all the same (something else took them), a kept one that no one is using
// is closed, or the opener waits for the walk's other threads to close theirs, so that no file
// or directory goes missing for want of a descriptor. Thread-safe; it must outlive the
// listings that use it (they hold it).
class DirectoryCache {
  public:
    explicit DirectoryCache(DescriptorRoom room);
    ~DirectoryCache();
    DirectoryCache(const DirectoryCache&) = delete;
    DirectoryCache& operator=(const DirectoryCache&) = delete;

    // Of the descriptors the process may still open, a few stay free for everything else the
    // program (and a library, a sanitizer) opens meanwhile; half the rest may be kept (at most
    // 65536), the other half held.
    static DescriptorRoom RoomForProcess();

    // After an open failed with error, on its attempt-th try: whether to try again. Makes room
    // by closing a kept descriptor that no one is using, or waits a moment while the walk's
    // threads hold descriptors they will soon close. False when the error is not a want of
    // descriptors, or when nothing of the walk's will free one.
    bool MakeRoom(int error, int attempt);
    // Before a descriptor is opened to be held for a while (a file to be read, a directory to
    // be listed): waits until fewer than Held are held, and counts it; the caller holds no
    // descriptor of the walk's while it waits. Drop when it is closed or could not be opened.
    void Hold();
    void Drop();

    std::size_t Capacity() const { return m_room.Kept; }
    std::size_t Kept() const;

  private:
    friend class DirListing;
    friend void ReadDirListing(const std::string&, DirListing&, const DirListing*,
                               const std::string&, const std::shared_ptr<DirectoryCache>&,
                               const PseudoFileSystems&);
    // Keeps fd as listing's descriptor; false when there is no room (the caller closes fd).
    bool Keep(DirListing& listing, int fd);
    void Forget(DirListing& listing);
    bool CloseOldestIdle();  // with m_mutex held

    const DescriptorRoom m_room;
    mutable std::mutex m_mutex;
    DirListing* m_oldest = nullptr;  // the kept listings, oldest first, linked through them
    DirListing* m_newest = nullptr;
    std::size_t m_kept = 0;
    std::atomic<int> m_held = 0;
};

// All visible entries of one directory, read at once.
class DirListing {
  public:
    DirListing() = default;
    ~DirListing();
    DirListing(const DirListing&) = delete;
    DirListing& operator=(const DirListing&) = delete;

    // Opens name in this directory with open(2)'s flags: relative to the kept descriptor, or by
    // the path when there is none. On failure the result is not valid and errno says why. With
    // hold, the cache counts the descriptor opened as held (see DirectoryCache::Hold).
    UniqueFd OpenEntry(const std::string& name, int flags, bool hold = false) const;
    // Size and last-write time of a file entry (a link's target). False when the file vanished
    // or cannot be examined.
    bool FileInfo(const std::string& name, std::uint64_t& size, std::time_t& lastWrite) const;
    // Whether the directory still has its descriptor.
    bool HasDescriptor() const;
    DirectoryCache* Cache() const { return m_cache.get(); }

    std::string Path;
    std::vector<DirEntry> Entries;
    bool Pseudo = false;       // on a pseudo file system: its entries were not read
    std::uint64_t Device = 0;  // of its file system, once opened

  private:
    friend class DirectoryCache;
    friend class PinnedDirectory;
    friend void ReadDirListing(const std::string&, DirListing&, const DirListing*,
                               const std::string&, const std::shared_ptr<DirectoryCache>&,
                               const PseudoFileSystems&);
    // The kept descriptor, pinned so that it stays open until Unpin; -1 when there is none.
    int Pin() const;
    void Unpin() const;

    std::shared_ptr<DirectoryCache> m_cache;
    // Bit Open set while the descriptor is kept; the other bits count the pins on it.
    static constexpr std::uint32_t Open = 0x80000000u;
    mutable std::atomic<std::uint32_t> m_state = 0;
    int m_fd = -1;
    DirListing* m_older = nullptr;  // the cache's list, under its lock
    DirListing* m_newer = nullptr;
    bool m_linked = false;
};

// A listing's kept descriptor, held open while this lives, for opening its entries by other
// means than OpenEntry; Fd() is -1 when the listing has none.
class PinnedDirectory {
  public:
    explicit PinnedDirectory(const DirListing& dir) : m_dir(dir), m_fd(dir.Pin()) {}
    ~PinnedDirectory() {
        if (m_fd >= 0) m_dir.Unpin();
    }
    PinnedDirectory(const PinnedDirectory&) = delete;
    PinnedDirectory& operator=(const PinnedDirectory&) = delete;
    int Fd() const { return m_fd; }

  private:
    const DirListing& m_dir;
    const int m_fd;
};

// Reads the entries of dir in the order the file system gives them, opening it relative to
// parent by name when a parent listing is given. A directory that cannot be read gives no
// entries; one on a pseudo file system is not read and is marked Pseudo.
// Without a cache the descriptor is not kept and the entries are opened by path.
void ReadDirListing(const std::string& dir, DirListing& listing, const DirListing* parent = nullptr,
                    const std::string& name = std::string(),
                    const std::shared_ptr<DirectoryCache>& cache = nullptr,
                    const PseudoFileSystems& pseudo = PseudoFileSystems());
