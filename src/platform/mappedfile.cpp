// Maps of files guarded against SIGBUS. The maps in use are kept in a fixed table that the
// handler reads without a lock; a fault inside one of them puts anonymous zero pages over it,
// from the faulting page to the map's end, and marks the map, so that the faulting read goes
// on and the reader learns afterwards that it must read the file instead. Replacing the pages
// is chosen over jumping out of the handler (sigsetjmp): the reader's code runs to its end
// as written, with every destructor and lock on its way, whatever it was doing when the page
// went. A fault anywhere else goes to the handler that was there before, or ends the process
// as it would have without this one.
#include "platform/mappedfile.h"

#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>

namespace {

struct GuardSlot {
    std::atomic<bool> Taken = false;
    // The pages of the map, [Begin, End); empty while the slot is being filled or emptied.
    std::atomic<std::uintptr_t> Begin = 0;
    std::atomic<std::uintptr_t> End = 0;
    std::atomic<bool> Faulted = false;
};

// More than the scanning threads and FileView ever map at once.
constexpr int SlotCount = 64;
GuardSlot g_slots[SlotCount];
struct sigaction g_previous {};
std::uintptr_t g_pageSize = 4096;

void PassOn(int signal, siginfo_t* info, void* context) {
    if ((g_previous.sa_flags & SA_SIGINFO) != 0 && g_previous.sa_sigaction != nullptr) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if ((g_previous.sa_flags & SA_SIGINFO) == 0 && g_previous.sa_handler != SIG_DFL &&
        g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The system's own action: the faulting instruction runs again and the fault ends the
    // process, as it would have without this handler.
    ::sigaction(SIGBUS, &g_previous, nullptr);
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    for (GuardSlot& slot : g_slots) {
        const std::uintptr_t begin = slot.Begin.load();
        const std::uintptr_t end = slot.End.load();
        if (address < begin || address >= end) continue;
        const std::uintptr_t page = address & ~(g_pageSize - 1);
        // The system call itself: the sanitizers' wrappers of mmap are not made to run inside
        // a signal handler.
        const long mapped = ::syscall(SYS_mmap, page, end - page, PROT_READ,
                                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
        if (mapped != -1) {
            slot.Faulted.store(true);
            errno = savedErrno;
            return;
        }
        break;
    }
    errno = savedErrno;
    PassOn(signal, info, context);
}

bool HandlerInPlace() {
    struct sigaction current {};
    return ::sigaction(SIGBUS, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) != 0 &&
           current.sa_sigaction == OnBusError;
}

// Installs the handler once; afterwards checks that it is still the one in place.
bool Guarded() {
    static std::once_flag once;
    std::call_once(once, [] {
        g_pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
        if (::sigaction(SIGBUS, nullptr, &g_previous) != 0) return;
        struct sigaction action {};
        action.sa_sigaction = OnBusError;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, nullptr);
    });
    return HandlerInPlace();
}

int TakeSlot() {
    for (int i = 0; i < SlotCount; ++i) {
        bool free = false;
        if (g_slots[i].Taken.compare_exchange_strong(free, true)) return i;
    }
    return -1;
}

}  // namespace

MappedFile::MappedFile(int fd, std::uint64_t size) {
    if (size == 0 || size > SIZE_MAX / 2 || !Guarded()) return;
    const int slot = TakeSlot();
    if (slot < 0) return;
    void* data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ, MAP_SHARED, fd, 0);
    GuardSlot& guard = g_slots[slot];
    if (data == MAP_FAILED) {
        guard.Taken.store(false);
        return;
    }
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t pages =
        (static_cast<std::uintptr_t>(size) + g_pageSize - 1) & ~(g_pageSize - 1);
    guard.Faulted.store(false);
    // Begin first: until End is set the range is empty, never everything below End.
    guard.Begin.store(begin);
    guard.End.store(begin + pages);
    m_data = static_cast<const char*>(data);
    m_size = static_cast<std::size_t>(size);
    m_slot = slot;
}

MappedFile::~MappedFile() {
    if (m_slot < 0) return;
    GuardSlot& guard = g_slots[m_slot];
    // Emptied before the pages go: another map made at the same address meanwhile must not be
    // taken for this one.
    guard.End.store(0);
    guard.Begin.store(0);
    ::munmap(const_cast<char*>(m_data), m_size);
    guard.Taken.store(false);
}

bool MappedFile::Faulted() const {
    return m_slot >= 0 && g_slots[m_slot].Faulted.load();
}
