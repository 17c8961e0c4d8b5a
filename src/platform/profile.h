// Profile (INI) files with the Windows rules: [Section] lines, Key=Value lines, ";" comments;
// section and key names compare without regard to ASCII case, the first occurrence wins,
// values are trimmed, and a write changes one line and keeps every other byte of the file.
// Profile reads a file once and saves it once; the procedural functions do one key each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// How a profile value is read as a number: leading blanks skipped, an optional "+" or "-",
// then the leading decimal digits ("2,3" gives 2, "-1" gives -1); a value that does not start
// so gives 0, an empty value gives def. Numbers beyond int saturate at INT_MIN or INT_MAX.
int ProfileValueToInt(std::string_view value, int def);

// The most of a profile file that is read; a larger file is not read at all.
inline constexpr std::size_t ProfileSizeLimit = std::size_t{1} << 20;

// One profile file in memory, kept line by line with each line's end (LF or CR LF) as found.
class Profile {
  public:
    // Reads path. A missing file is an empty profile (returns 1). A file that is not a regular
    // file (it is opened without blocking, so a FIFO never hangs the reader), is larger than
    // ProfileSizeLimit, or cannot be read gives an empty profile and returns 0; Refusal() says
    // why, and Save then refuses to write, so that a file not understood is never replaced by a
    // few keys.
    int Load(const std::string& path);
    // Takes text as the file's content, as Load would have read it.
    void Parse(const std::string& text);
    // Why the last Load read nothing of a file that is there ("" when it read it, or there was
    // none): "not a regular file", "larger than 1 MiB", or the system's reason.
    const std::string& Refusal() const { return m_refusal; }

    // The trimmed value of the first key named key in the first section named section, or
    // def when there is none (a key present with an empty value gives "").
    std::string Get(std::string_view section, std::string_view key, std::string_view def) const;
    // The value read by ProfileValueToInt; def when the key is missing or empty.
    int GetInt(std::string_view section, std::string_view key, int def) const;

    // Gives the key a new value in memory: an existing line keeps its key and spacing up to
    // the value and its line end; a missing key goes after the last key of its section, a
    // missing section at the end of the file. Returns 1, or 0 and changes nothing when the
    // value holds a line break or NUL or a name cannot be written (empty; a key holding "=" or
    // starting with ";" or "["; a section holding "]").
    int Set(std::string_view section, std::string_view key, std::string_view value);

    // Writes the profile to the path loaded in one atomic replace, creating the missing
    // directories above it (mode 0700). Returns 1, or 0 with the file as it was.
    int Save() const;

    // The bytes Save writes.
    std::string Text() const;
    const std::string& Path() const { return m_path; }

  private:
    std::string m_path;
    std::vector<std::string> m_lines;  // each with its line end; the last may have none
    bool m_readable = true;
    std::string m_refusal;
};

// The Windows profile calls, one key each, on the file at path.
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, const std::string& path);
int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         const std::string& path);
// Loads, sets and saves (see Profile). Returns 1, or 0 with the file as it was.
int WritePrivateProfileString(std::string_view section, std::string_view key,
                              std::string_view value, const std::string& path);
