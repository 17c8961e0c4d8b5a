// Small files read whole, many at a time, through io_uring: each opened into a slot of the
// ring's own descriptor table, read from the page cache and closed, a batch of them with one or
// two system calls. The process's descriptor table is never touched, so the threads of a search
// do not queue on its lock, which every open and close takes. What cannot be read that way (a
// file not in the page cache or larger than the batch takes, anything but a regular file, a
// kernel without io_uring or one that refuses it) is left to the caller's ordinary reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class FileBatch {
  public:
    // Files of up to mostBytes are read whole; MostFiles at a time. Each is read first into a
    // slot of SlotBytes (most files are smaller), a longer one on into an arena of mostBytes.
    static constexpr std::size_t MostFiles = 8;
    static constexpr std::size_t SlotBytes = 8192;
    explicit FileBatch(std::size_t mostBytes);
    ~FileBatch();
    FileBatch(const FileBatch&) = delete;
    FileBatch& operator=(const FileBatch&) = delete;

    // False when the system gives no io_uring for this (too old, disabled, filtered out): Read
    // then reads nothing and the caller reads every file itself.
    bool Valid() const;

    // Queues name, opened relative to dirFd for reading without blocking, as the next file;
    // returns its index. At most MostFiles files between two Clear() calls; name and dirFd
    // must stay valid until Read() returns.
    std::size_t Add(int dirFd, const char* name);
    // Reads every file queued.
    void Read();

    // A file after Read(): Whole when all its bytes (Size of them) are at Data. Data[-1] and
    // Data[Size], Data[Size + 1] are the batch's to lend: a scan may write line feeds there.
    struct File {
        bool Whole = false;
        char* Data = nullptr;
        std::size_t Size = 0;
    };
    File Get(std::size_t index) const;
    std::size_t Count() const;
    // Forgets the files queued, so that the next batch can be queued.
    void Clear();

  private:
    struct Ring;
    std::unique_ptr<Ring> m_ring;
};
