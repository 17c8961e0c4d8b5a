// A temporary directory tree for tests: files, directories, links and dates made on demand,
// removed with everything in it when the fixture goes.
#pragma once

#include <sys/stat.h>

#include <ctime>
#include <string>
#include <vector>

class TempTree {
  public:
    TempTree();
    ~TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const;

    // Writes content to relative, making the directories above it. Returns the full path.
    std::string Write(const std::string& relative, const std::string& content = "");
    std::string Mkdir(const std::string& relative);
    std::string Symlink(const std::string& target, const std::string& relative);
    std::string Fifo(const std::string& relative);
    // A tree levels deep below relative, made through descriptors so that its paths may be of
    // any length: at each level width sub-directories, name followed by their number, each
    // holding "f.txt" with content; the tree goes on below the first of them. Returns the path
    // of the deepest directory.
    std::string Comb(const std::string& relative, int levels, int width, const std::string& name,
                     const std::string& content);
    // Sets the last-write time of relative to the given local date and time.
    void SetTime(const std::string& relative, int year, int month, int day, int hour = 12,
                 int minute = 0, int second = 0);
    void Chmod(const std::string& relative, unsigned mode);

  private:
    std::string m_root;
};

// A small tmpfs mounted on an existing directory while it lives, for file systems that are
// full or read-only; only a privileged process can mount one.
class SmallTmpfs {
  public:
    explicit SmallTmpfs(std::string dir);
    ~SmallTmpfs();
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool Mounted() const { return m_mounted; }
    // Makes the mounted file system read-only; false when that is refused.
    bool MakeReadOnly();

  private:
    std::string m_dir;
    bool m_mounted = false;
};

// The moment of the given local date and time.
std::time_t LocalTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

// The whole content of a file, or "" when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// The full paths of the files in dir whose names begin with "tmp": what an atomic replace
// leaves when it is cut short.
std::vector<std::string> TempFilesIn(const std::string& dir);
// The permission bits of path (0 when it cannot be stat'ed).
unsigned ModeOf(const std::string& path);

// Sets the umask for the life of the object.
class UmaskScope {
  public:
    explicit UmaskScope(mode_t mask) : m_old(::umask(mask)) {}
    ~UmaskScope() { ::umask(m_old); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

  private:
    mode_t m_old;
};
