// A read-only memory map of a file that the file shrinking under it cannot crash: a read of a
// page the file no longer has (or one its disk cannot give) reads zeros instead of raising
// SIGBUS, and the map says so afterwards, so that the reader can read the file again.
#pragma once

#include <cstddef>
#include <cstdint>

class MappedFile {
  public:
    MappedFile() = default;
    // Maps the first size bytes of fd (open for reading). Valid() is false when no map could
    // be made: size 0, too many maps at once, the system refused, or SIGBUS is no longer ours
    // to catch (something installed its own handler after us); the caller then reads instead.
    MappedFile(int fd, std::uint64_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    bool Valid() const { return m_data != nullptr; }
    const char* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    // Whether a read of the map met a page that the file could not give: from that page to the
    // end the map reads zeros, so nothing read from it can be trusted. Safe to ask from any
    // thread that read the map, once its reads are over.
    bool Faulted() const;

  private:
    const char* m_data = nullptr;
    std::size_t m_size = 0;
    int m_slot = -1;
};
