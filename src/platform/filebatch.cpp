// Reading a batch of small files through io_uring. Per file, one linked chain: open into a
// slot of the ring's descriptor table, read up to a slot's bytes, read once more to see the end
// of the file; both reads take only what the page cache holds (RWF_NOWAIT), so that no read
// waits, not on a disk and not on a FIFO whose name replaced the file's meanwhile, and a read
// that would have to wait fails instead. A short first read alone does not prove the end (the
// cache may hold only part of the file): the second read giving nothing does. Files longer than
// a slot are read on into an arena while it has room. The slots are closed with the next
// submission.
#include "platform/filebatch.h"

#include <fcntl.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cassert>
#include <cstring>

#ifdef VASKOR_HAVE_LIBURING
#include <liburing.h>
#endif

namespace {

// The bytes of a file start on a page boundary, as the page-cache pages they are copied from
// do: a copy to a few bytes past the source's offset in its page runs at half the speed. Per
// slot a page more than its bytes, for the byte before them, the probe's byte and two after.
constexpr std::size_t Page = 4096;
constexpr std::size_t SlotStride = FileBatch::SlotBytes + Page;
// A file's bytes in the arena take the page before them too, and the probe's byte and two more.
constexpr std::size_t Extra = 3;
constexpr unsigned CqesPerFile = 3;  // open, read, probe

enum Op : std::uint64_t { OpOpen = 0, OpRead = 1, OpProbe = 2, OpClose = 3 };

std::uint64_t Tag(std::size_t file, Op op) {
    return static_cast<std::uint64_t>(file) << 2 | op;
}

}  // namespace

#ifdef VASKOR_HAVE_LIBURING

struct FileBatch::Ring {
    io_uring Uring{};
    bool Valid = false;
    std::size_t MostBytes = 0;
    std::vector<char> Slots;  // MostFiles slots of SlotStride bytes
    std::vector<char> Arena;  // files longer than a slot, one after the other
    struct Entry {
        int DirFd = -1;
        const char* Name = nullptr;
        int Open = 0, Read = 0, Probe = 0;
        FileBatch::File Result;
    };
    Entry Files[FileBatch::MostFiles];
    std::size_t Count = 0;
    std::size_t ToClose = 0;  // slots 0 to ToClose - 1 are open until the next submission
    unsigned Waiting = 0;     // completions still to come of the current submission

    static char* PageAfter(char* at) {
        return at + (Page - reinterpret_cast<std::uintptr_t>(at) % Page);
    }
    char* Slot(std::size_t i) { return PageAfter(Slots.data()) + i * SlotStride; }

    bool Setup() {
        io_uring_params params{};
        // One thread submits and reaps: the kernel may then run completions only when it waits.
        params.flags = IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN;
        constexpr unsigned Entries = 4 * FileBatch::MostFiles * CqesPerFile;
        if (io_uring_queue_init_params(Entries, &Uring, &params) < 0) {
            params = io_uring_params{};
            if (io_uring_queue_init_params(Entries, &Uring, &params) < 0) return false;
        }
        io_uring_probe* probe = io_uring_get_probe_ring(&Uring);
        const bool ops = probe && io_uring_opcode_supported(probe, IORING_OP_OPENAT) &&
                         io_uring_opcode_supported(probe, IORING_OP_READ) &&
                         io_uring_opcode_supported(probe, IORING_OP_CLOSE);
        if (probe) io_uring_free_probe(probe);
        // The ring is entered through its registered index, and its descriptor closed: the
        // process may be short of descriptors, and the walk counts on the ones it has.
        if (!ops || io_uring_register_files_sparse(&Uring, FileBatch::MostFiles) < 0 ||
            io_uring_register_ring_fd(&Uring) < 0) {
            io_uring_queue_exit(&Uring);
            return false;
        }
        ::close(Uring.ring_fd);
        Uring.ring_fd = -1;
        Slots.resize(FileBatch::MostFiles * SlotStride + Page);
        return true;
    }

    io_uring_sqe* Sqe() {
        io_uring_sqe* sqe = io_uring_get_sqe(&Uring);
        if (sqe == nullptr) {  // never with the sizes above; a full queue is sent on first
            io_uring_submit(&Uring);
            sqe = io_uring_get_sqe(&Uring);
        }
        return sqe;
    }

    // The closes of the slots the last batch left open go with the next submission; a close
    // that succeeds gives no completion.
    void QueueCloses() {
        for (std::size_t i = 0; i < ToClose; ++i) {
            io_uring_sqe* sqe = Sqe();
            io_uring_prep_close_direct(sqe, static_cast<unsigned>(i));
            sqe->flags |= IOSQE_CQE_SKIP_SUCCESS;
            io_uring_sqe_set_data64(sqe, Tag(i, OpClose));
        }
        ToClose = 0;
    }

    void QueueRead(std::size_t i, char* into, std::size_t n, bool probe) {
        io_uring_sqe* sqe = Sqe();
        // At the file's position: the probe reads on from where the read before it ended.
        io_uring_prep_read(sqe, static_cast<int>(i), into, static_cast<unsigned>(n),
                           static_cast<std::uint64_t>(-1));
        sqe->rw_flags = RWF_NOWAIT;
        sqe->flags |= IOSQE_FIXED_FILE | (probe ? 0 : IOSQE_IO_HARDLINK);
        io_uring_sqe_set_data64(sqe, Tag(i, probe ? OpProbe : OpRead));
    }

    void Await() {
        io_uring_submit_and_wait(&Uring, Waiting);
        while (Waiting > 0) {
            io_uring_cqe* cqe = nullptr;
            if (io_uring_wait_cqe(&Uring, &cqe) < 0) break;
            const std::uint64_t tag = io_uring_cqe_get_data64(cqe);
            const int res = cqe->res;
            io_uring_cqe_seen(&Uring, cqe);
            const auto op = static_cast<Op>(tag & 3);
            if (op == OpClose) continue;  // a slot that was not open: nothing to do
            Entry& e = Files[tag >> 2];
            (op == OpOpen ? e.Open : op == OpRead ? e.Read : e.Probe) = res;
            --Waiting;
        }
    }

    void Read() {
        QueueCloses();
        constexpr int Flags = O_RDONLY | O_NONBLOCK | O_NOCTTY;  // no O_CLOEXEC: not a descriptor
        for (std::size_t i = 0; i < Count; ++i) {
            Entry& e = Files[i];
            io_uring_sqe* sqe = Sqe();
            io_uring_prep_openat_direct(sqe, e.DirFd, e.Name, Flags, 0, static_cast<unsigned>(i));
            sqe->flags |= IOSQE_IO_LINK;
            io_uring_sqe_set_data64(sqe, Tag(i, OpOpen));
            QueueRead(i, Slot(i), FileBatch::SlotBytes, false);
            QueueRead(i, Slot(i) + FileBatch::SlotBytes, 1, true);
        }
        Waiting = static_cast<unsigned>(Count) * CqesPerFile;
        Await();
        ToClose = Count;
        std::size_t arenaUsed = 0;
        for (std::size_t i = 0; i < Count; ++i) {
            Entry& e = Files[i];
            if (e.Open < 0 || e.Read < 0 || e.Probe < 0) continue;
            if (e.Probe == 0) {
                e.Result = {true, Slot(i), static_cast<std::size_t>(e.Read)};
            } else if (static_cast<std::size_t>(e.Read) == FileBatch::SlotBytes) {
                // Longer than a slot (not a read the cache cut short): on into the arena.
                ReadOn(i, arenaUsed);
            }
        }
    }

    // Reads the rest of file i into the arena from used on, behind its slot's bytes copied
    // there; the arena's room is all the file may take. One file at a time: where the next
    // one goes depends on how long this one is.
    void ReadOn(std::size_t i, std::size_t& used) {
        Entry& e = Files[i];
        const std::size_t have = FileBatch::SlotBytes + 1;
        if (Arena.empty()) Arena.resize(MostBytes + Page);
        char* at = PageAfter(Arena.data() + used);
        const std::size_t taken = static_cast<std::size_t>(at - Arena.data()) + have + Extra;
        if (taken >= MostBytes) return;
        const std::size_t rest = MostBytes - taken;
        std::memcpy(at, Slot(i), have);
        QueueRead(i, at + have, rest, false);
        QueueRead(i, at + have + rest, 1, true);
        e.Read = e.Probe = -1;
        Waiting = 2;
        Await();
        // Whole when the read took what was left and the probe found the end.
        if (e.Read < 0 || e.Probe != 0) return;
        e.Result = {true, at, have + static_cast<std::size_t>(e.Read)};
        used = static_cast<std::size_t>(at - Arena.data()) + e.Result.Size + Extra;
    }
};

FileBatch::FileBatch(std::size_t mostBytes) : m_ring(std::make_unique<Ring>()) {
    m_ring->MostBytes = mostBytes;
    m_ring->Valid = m_ring->Setup();
}

FileBatch::~FileBatch() {
    if (m_ring->Valid) io_uring_queue_exit(&m_ring->Uring);
}

bool FileBatch::Valid() const {
    return m_ring->Valid;
}

std::size_t FileBatch::Add(int dirFd, const char* name) {
    Ring& r = *m_ring;
    assert(r.Count < MostFiles);
    Ring::Entry& entry = r.Files[r.Count];
    entry = Ring::Entry{};
    entry.DirFd = dirFd;
    entry.Name = name;
    return r.Count++;
}

void FileBatch::Read() {
    if (m_ring->Valid && m_ring->Count > 0) m_ring->Read();
}

FileBatch::File FileBatch::Get(std::size_t index) const {
    return m_ring->Files[index].Result;
}

std::size_t FileBatch::Count() const {
    return m_ring->Count;
}

void FileBatch::Clear() {
    m_ring->Count = 0;
}

#else  // without liburing every file is left to the caller

struct FileBatch::Ring {
    std::size_t Count = 0;
};

FileBatch::FileBatch(std::size_t) : m_ring(std::make_unique<Ring>()) {}
FileBatch::~FileBatch() = default;
bool FileBatch::Valid() const {
    return false;
}
std::size_t FileBatch::Add(int, const char*) {
    return m_ring->Count++;
}
void FileBatch::Read() {}
FileBatch::File FileBatch::Get(std::size_t) const {
    return {};
}
std::size_t FileBatch::Count() const {
    return m_ring->Count;
}
void FileBatch::Clear() {
    m_ring->Count = 0;
}

#endif
