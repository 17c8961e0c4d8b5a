// The store of Replace All Files' journals: writing a run's journal and old contents, reading
// the runs back, their locks, and dropping the oldest.
#include "fileview/engine/replacejournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <string_view>

#include "platform/digest.h"
#include "platform/filefaults.h"
#include "platform/filesteps.h"
#include "platform/paths.h"
#include "platform/statedir.h"

namespace {

const char kHead[] = "vaskor-replace-journal\t1\n";
const char kJournalName[] = "journal";

std::int64_t NowNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return std::int64_t{now.tv_sec} * 1000000000 + now.tv_nsec;
}

std::string Escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 't' ? '\t' : c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    for (std::size_t start = 0;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string_view::npos ? tab : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

bool IsDigest(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == text.npos;
}

std::string Octal(unsigned value) {
    char text[12];
    const auto end = std::to_chars(text, text + sizeof text, value, 8);
    return std::string(text, end.ptr);
}

// One record of a journal into run. Returns false for a line that is not a record.
bool TakeRecord(std::string_view line, JournalRun& run) {
    const std::vector<std::string_view> f = Fields(line);
    if (f[0] == "begin" && f.size() == 5)
        return ParseNumber(f[1], run.Started) && (run.Source = Unescape(f[2]), true) &&
               (run.FindWhat = Unescape(f[3]), true) && (run.ReplaceWith = Unescape(f[4]), true);
    if (f[0] == "temp" && f.size() == 3) {
        run.Temporaries.push_back(Unescape(f[2]));
        return true;
    }
    if (f[0] == "end" && f.size() == 2) {
        run.Finished = true;
        return true;
    }
    if (f[0] != "file" || f.size() != 12) return false;
    JournalFile file;
    FileIdentity& old = file.Old;
    const bool ok = ParseNumber(f[1], file.Number) && (f[2] == "link" || f[2] == "copy") &&
                    ParseNumber(f[3], old.Device) && ParseNumber(f[4], old.Inode) &&
                    ParseNumber(f[5], old.Size) && ParseNumber(f[6], old.ModifiedSeconds) &&
                    ParseNumber(f[7], old.ModifiedNanoseconds) && ParseNumber(f[8], file.Mode, 8) &&
                    IsDigest(f[9]) && IsDigest(f[10]);
    if (!ok) return false;
    file.Linked = f[2] == "link";
    file.OldDigest = f[9];
    file.NewDigest = f[10];
    file.Path = Unescape(f[11]);
    run.KeptBytes += old.Size;
    run.Files.push_back(std::move(file));
    return true;
}

// Reads the journal of the run in dir. A record cut short by a kill (no line feed) and
// anything after a line that is not a record are not the run's.
bool ReadRun(const std::string& dir, JournalRun& run) {
    UniqueFd fd(::open(JoinPath(dir, kJournalName).c_str(), O_RDONLY | O_CLOEXEC));
    std::string text;
    if (!fd || ReadAllAt(fd.Get(), text) != 0 || text.rfind(kHead, 0) != 0) return false;
    run.Directory = dir;
    std::vector<std::pair<int, std::string>> temporaries;
    for (std::size_t at = sizeof kHead - 1;;) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) break;
        const std::string_view line(text.data() + at, end - at);
        const std::size_t before = run.Temporaries.size();
        if (!TakeRecord(line, run)) break;
        if (run.Temporaries.size() > before) {
            int number = 0;
            ParseNumber(Fields(line)[1], number);
            temporaries.push_back({number, run.Temporaries.back()});
        }
        at = end + 1;
    }
    // The copy named last for a file is the one its record stands for.
    for (JournalFile& file : run.Files)
        for (const auto& [number, path] : temporaries)
            if (number == file.Number) file.Temporary = path;
    return run.Started != 0;
}

// The names of the store's run directories, oldest first (they begin with the time of the
// run's start).
std::vector<std::string> RunNames(const std::string& store) {
    std::vector<std::string> names;
    DIR* dir = store.empty() ? nullptr : ::opendir(store.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// A run directory whose journal never got its head (its run was killed while beginning) holds
// nothing to take back. It goes once it is a minute old, so that a run beginning right now is
// never taken for one.
void RemoveBrokenRuns(const std::string& store) {
    const std::int64_t now = NowNanoseconds();
    for (const std::string& name : RunNames(store)) {
        const std::string dir = JoinPath(store, name);
        JournalRun run;
        struct stat info {};
        if (ReadRun(dir, run) || ::stat(dir.c_str(), &info) != 0) continue;
        const std::int64_t age = now - (std::int64_t{info.st_mtim.tv_sec} * 1000000000);
        if (age > std::int64_t{60} * 1000000000) RemoveRun(dir);
    }
}

}  // namespace

bool HasJournalRuns(const std::string& store) {
    for (const std::string& name : RunNames(store)) {
        UniqueFd fd(
            ::open(JoinPath(JoinPath(store, name), kJournalName).c_str(), O_RDONLY | O_CLOEXEC));
        char head[sizeof kHead - 1 + 6] = {};
        if (fd && ::read(fd.Get(), head, sizeof head) == ssize_t(sizeof head) &&
            std::string_view(head, sizeof head) == std::string(kHead) + "begin\t")
            return true;
    }
    return false;
}

std::string ReplaceJournalStore() {
    const std::string state = StateDirectory();
    return state.empty() ? state : JoinPath(state, "replace");
}

std::string JournalRun::OldContentPath(const JournalFile& file) const {
    return JoinPath(Directory, std::to_string(file.Number));
}

RunLock::RunLock(const std::string& runDirectory) {
    UniqueFd fd(::open(JoinPath(runDirectory, kJournalName).c_str(), O_RDONLY | O_CLOEXEC));
    if (fd && ::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) m_fd = std::move(fd);
}

std::vector<JournalRun> ReadJournalRuns(const std::string& store, bool withUnfinished) {
    std::vector<JournalRun> runs;
    for (const std::string& name : RunNames(store)) {
        JournalRun run;
        if (!ReadRun(JoinPath(store, name), run)) continue;
        if (!run.Finished && !(withUnfinished && RunLock(run.Directory).Locked())) continue;
        runs.push_back(std::move(run));
    }
    return runs;
}

int MarkRunFinished(const JournalRun& run) {
    UniqueFd fd(
        ::open(JoinPath(run.Directory, kJournalName).c_str(), O_WRONLY | O_APPEND | O_CLOEXEC));
    if (!fd) return errno;
    if (const int error = WriteAll(fd.Get(), "end\t" + std::to_string(NowNanoseconds()) + "\n"))
        return error;
    return ::fsync(fd.Get()) == 0 ? 0 : errno;
}

void RemoveRun(const std::string& runDirectory) {
    if (DIR* dir = ::opendir(runDirectory.c_str())) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir))
            if (std::string_view(entry->d_name) != "." && std::string_view(entry->d_name) != "..")
                names.push_back(entry->d_name);
        ::closedir(dir);
        for (const std::string& name : names) ::unlink(JoinPath(runDirectory, name).c_str());
    }
    ::rmdir(runDirectory.c_str());
}

void PruneJournalRuns(const std::string& store, int runsKept, std::int64_t bytesKept) {
    RemoveBrokenRuns(store);
    const std::vector<JournalRun> runs = ReadJournalRuns(store, false);
    std::int64_t bytes = 0;
    bool dropping = false;
    for (std::size_t i = runs.size(); i-- > 0;) {
        const int newer = static_cast<int>(runs.size() - 1 - i);
        bytes += runs[i].KeptBytes;
        dropping = dropping || (newer >= runsKept && bytes > bytesKept);
        if (dropping && RunLock(runs[i].Directory).Locked()) RemoveRun(runs[i].Directory);
    }
}

ReplaceJournal::ReplaceJournal(std::string store, std::string source, std::string findWhat,
                               std::string replaceWith)
    : m_store(std::move(store)) {
    m_head = std::string(kHead) + "begin\t" + std::to_string(NowNanoseconds()) + "\t" +
             Escape(source) + "\t" + Escape(findWhat) + "\t" + Escape(replaceWith) + "\n";
}

ReplaceJournal::~ReplaceJournal() {
    // A run that recorded no file has nothing to take back.
    if (Begun() && m_kept == 0) Abandon();
}

int ReplaceJournal::Begin() {
    if (Begun()) return 0;
    if (m_store.empty()) return ENOENT;
    if (const int error = MakeDirectories(m_store)) return error;
    const std::string stamp = std::to_string(NowNanoseconds());
    std::string dir;
    for (int attempt = 0;; ++attempt) {
        dir = JoinPath(m_store, std::string(20 - std::min<std::size_t>(20, stamp.size()), '0') +
                                    stamp + "-" + std::to_string(::getpid()) + "-" +
                                    std::to_string(attempt));
        if (::mkdir(dir.c_str(), 0700) == 0) break;
        if (errno != EEXIST || attempt > 100) return errno;
    }
    m_dir = dir;
    UniqueFd fd(::open(JoinPath(dir, kJournalName).c_str(),
                       O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0600));
    UniqueFd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct stat info {};
    int error = fd && dirFd && ::fstat(dirFd.Get(), &info) == 0 ? 0 : errno;
    if (error == 0 && ::flock(fd.Get(), LOCK_EX) != 0) error = errno;
    if (error == 0) {
        m_fd = std::move(fd);
        m_dirFd = std::move(dirFd);
        m_device = info.st_dev;
        error = Append(m_head);
    }
    if (error != 0) Abandon();
    return error;
}

int ReplaceJournal::Append(const std::string& line) {
    if (const int error = InjectedFault(FileStep::Journal)) return error;
    return WriteAll(m_fd.Get(), line);
}

int ReplaceJournal::NoteTemporary(int number, const std::string& path) {
    if (const int error = Begin()) return error;
    return Append("temp\t" + std::to_string(number) + "\t" + Escape(path) + "\n");
}

int ReplaceJournal::KeepCopy(int fd, const std::string& name, std::string& digest) {
    std::string bytes;
    if (const int error = ReadAllAt(fd, bytes)) return error;
    digest = DigestOf(bytes);
    UniqueFd copy(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    int error = copy ? InjectedFault(FileStep::Journal) : errno;
    if (error == 0) error = WriteAll(copy.Get(), bytes);
    if (error == 0 && !copy.Close()) error = errno;
    if (error != 0) ::unlink(name.c_str());
    m_copied = m_copied || error == 0;
    return error;
}

int ReplaceJournal::Keep(int number, const std::string& path, const FileIdentity& expected,
                         const std::string& newDigest, bool mayLink, FileIdentity& current) {
    if (const int error = Begin()) return error;
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!fd || ::fstat(fd.Get(), &info) != 0) return errno;
    if (expected.Size != -1 && !(IdentityOf(info) == expected)) return ESTALE;
    if (m_numbers.count(number)) {
        current = IdentityOf(info);
        return 0;
    }
    const std::string name = JoinPath(m_dir, std::to_string(number));
    // A hard link keeps the old inode itself, without a copy, as long as nothing writes into
    // that inode afterwards: so only for a file of one name, which the replace renames over.
    bool linked = false;
    if (mayLink && info.st_dev == m_device && info.st_nlink == 1) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd.Get());
        linked = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
    }
    std::string oldDigest;
    std::string bytes;
    int error = linked ? ReadAllAt(fd.Get(), bytes) : KeepCopy(fd.Get(), name, oldDigest);
    if (linked && error == 0) oldDigest = DigestOf(bytes);
    struct stat after {};
    if (error == 0 && ::fstat(fd.Get(), &after) != 0) error = errno;
    if (error == 0) {
        const FileIdentity old = IdentityOf(info);
        error =
            Append("file\t" + std::to_string(number) + "\t" + (linked ? "link" : "copy") + "\t" +
                   std::to_string(old.Device) + "\t" + std::to_string(old.Inode) + "\t" +
                   std::to_string(old.Size) + "\t" + std::to_string(old.ModifiedSeconds) + "\t" +
                   std::to_string(old.ModifiedNanoseconds) + "\t" + Octal(info.st_mode & 07777) +
                   "\t" + oldDigest + "\t" + newDigest + "\t" + Escape(path) + "\n");
    }
    if (error != 0) {
        ::unlink(name.c_str());
        return error;
    }
    current = IdentityOf(after);
    ++m_kept;
    m_numbers.insert(number);
    return 0;
}

int ReplaceJournal::Sync() {
    if (!Begun()) return 0;
    if (const int error = InjectedFault(FileStep::Journal)) return error;
    if (::fsync(m_fd.Get()) != 0 || ::fsync(m_dirFd.Get()) != 0) return errno;
    // The copies' contents: one flush of the store's file system rather than one per copy.
    if (m_copied && ::syncfs(m_fd.Get()) != 0) return errno;
    m_copied = false;
    return 0;
}

int ReplaceJournal::End() {
    if (!Begun()) return 0;
    int error = Append("end\t" + std::to_string(NowNanoseconds()) + "\n");
    if (error == 0 && ::fsync(m_fd.Get()) != 0) error = errno;
    m_fd.Reset();
    m_dirFd.Reset();
    return error;
}

void ReplaceJournal::Abandon() {
    if (!m_dir.empty()) RemoveRun(m_dir);
    m_fd.Reset();
    m_dirFd.Reset();
    m_dir.clear();
    m_kept = 0;
    m_numbers.clear();
}
