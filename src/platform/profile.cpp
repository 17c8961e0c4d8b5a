// The profile (INI) module: parsing lines, finding keys, changing one line, saving atomically.
#include "platform/profile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <utility>

#include "platform/ascii.h"
#include "platform/atomicfile.h"
#include "platform/fd.h"
#include "platform/filesteps.h"
#include "platform/openfile.h"

namespace {

constexpr std::string_view kBlanks = " \t";

std::string_view Trim(std::string_view text) {
    std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The line without its end ("\n" or "\r\n").
std::string_view Content(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

// The line's end: "\n" or "\r\n", or nothing. A carriage return not followed by a line feed
// ends no line (the last line of a file cut short), so the lines written after it get one.
std::string_view LineEnd(std::string_view line) {
    if (line.empty() || line.back() != '\n') return {};
    return line.substr(line.size() - (line.size() > 1 && line[line.size() - 2] == '\r' ? 2 : 1));
}

enum class LineKind { Other, Blank, Comment, Section, Key };

struct ParsedLine {
    LineKind Kind = LineKind::Other;
    std::string_view Name;       // section or key name, trimmed
    std::string_view Value;      // a key's value, trimmed
    std::size_t ValueStart = 0;  // where a key's value begins: after "=" and the blanks after it
};

ParsedLine ParseLine(std::string_view line) {
    std::string_view content = Content(line);
    std::string_view text = Trim(content);
    ParsedLine parsed;
    if (text.empty())
        parsed.Kind = LineKind::Blank;
    else if (text.front() == ';')
        parsed.Kind = LineKind::Comment;
    else if (text.front() == '[') {
        parsed.Kind = LineKind::Section;
        parsed.Name = Trim(text.substr(1, text.find(']') - 1));
    } else if (std::size_t eq = content.find('='); eq != std::string_view::npos) {
        parsed.Kind = LineKind::Key;
        parsed.Name = Trim(content.substr(0, eq));
        std::size_t start = content.find_first_not_of(kBlanks, eq + 1);
        parsed.ValueStart = start == std::string_view::npos ? content.size() : start;
        parsed.Value = Trim(content.substr(eq + 1));
    }
    return parsed;
}

bool HasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

bool WritableNames(std::string_view section, std::string_view key) {
    if (section.empty() || key.empty() || HasLineBreakOrNul(section) || HasLineBreakOrNul(key))
        return false;
    return section.find(']') == std::string_view::npos && key.find('=') == std::string_view::npos &&
           key.front() != ';' && key.front() != '[';
}

// Reads the whole of path into text. Returns "" when it did or there is no file, else why not.
std::string ReadFileBytes(const std::string& path, std::string& text) {
    RegularFile file = OpenRegularFile(path);
    if (file.NotRegular) return "not a regular file";
    if (!file.Fd) return file.Error == ENOENT ? "" : std::strerror(file.Error);
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(file.Fd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::strerror(errno);
        if (got == 0) return "";
        // A file that grows while it is read is held to the limit too.
        if (text.size() + static_cast<std::size_t>(got) > ProfileSizeLimit)
            return "larger than 1 MiB";
        text.append(buffer, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

std::optional<std::size_t> FindSection(const std::vector<std::string>& lines,
                                       std::string_view name) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ParsedLine parsed = ParseLine(lines[i]);
        if (parsed.Kind == LineKind::Section && EqualNoCase(parsed.Name, name)) return i;
    }
    return std::nullopt;
}

// Where a key is in the section whose header is at index header: the line holding it, or,
// when it is missing, the line after which it goes (the section's last key, else the header).
struct KeyPlace {
    std::optional<std::size_t> Found;
    std::size_t After = 0;
};

KeyPlace FindKey(const std::vector<std::string>& lines, std::size_t header, std::string_view key) {
    KeyPlace place{std::nullopt, header};
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        ParsedLine parsed = ParseLine(lines[i]);
        if (parsed.Kind == LineKind::Section) break;
        if (parsed.Kind != LineKind::Key) continue;
        if (EqualNoCase(parsed.Name, key)) return KeyPlace{i, i};
        place.After = i;
    }
    return place;
}

// The line end of the file's first ended line, so that added lines match the file.
std::string FileLineEnd(const std::vector<std::string>& lines) {
    for (const std::string& line : lines)
        if (!LineEnd(line).empty()) return std::string(LineEnd(line));
    return "\n";
}

// Appends the section with its first key at the end, after a blank line.
void AppendSection(std::vector<std::string>& lines, std::string_view section,
                   const std::string& keyLine, const std::string& lineEnd) {
    if (!lines.empty() && LineEnd(lines.back()).empty()) lines.back() += lineEnd;
    if (!lines.empty() && ParseLine(lines.back()).Kind != LineKind::Blank) lines.push_back(lineEnd);
    std::string header = "[";
    header.append(section).append("]").append(lineEnd);
    lines.push_back(std::move(header));
    lines.push_back(keyLine);
}

void InsertLineAfter(std::vector<std::string>& lines, std::size_t after, const std::string& line,
                     const std::string& lineEnd) {
    if (LineEnd(lines[after]).empty()) lines[after] += lineEnd;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after) + 1, line);
}

// Puts value in place of the line's value, keeping its key, spacing and line end.
void ReplaceValue(std::string& line, std::string_view value) {
    std::string end(LineEnd(line));
    line = line.substr(0, ParseLine(line).ValueStart) + std::string(value) + end;
}

}  // namespace

int ProfileValueToInt(std::string_view value, int def) {
    value = Trim(value);
    if (value.empty()) return def;
    bool negative = value.front() == '-';
    if (negative || value.front() == '+') value.remove_prefix(1);
    long long number = 0;
    for (char c : value) {
        if (c < '0' || c > '9') break;
        number = number * 10 + (c - '0');
        if (number > static_cast<long long>(INT_MAX) + 1)
            number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) number = -number;
    if (number > INT_MAX) return INT_MAX;
    return static_cast<int>(number);
}

int Profile::Load(const std::string& path) {
    m_path = path;
    m_lines.clear();
    std::string text;
    m_refusal = ReadFileBytes(path, text);
    m_readable = m_refusal.empty();
    if (m_readable) m_lines = SplitLines(text);
    return m_readable ? 1 : 0;
}

void Profile::Parse(const std::string& text) {
    m_lines = SplitLines(text);
    m_readable = true;
    m_refusal.clear();
}

std::string Profile::Get(std::string_view section, std::string_view key,
                         std::string_view def) const {
    std::optional<std::size_t> header = FindSection(m_lines, Trim(section));
    if (!header || Trim(key).empty()) return std::string(def);
    KeyPlace place = FindKey(m_lines, *header, Trim(key));
    if (!place.Found) return std::string(def);
    return std::string(ParseLine(m_lines[*place.Found]).Value);
}

int Profile::GetInt(std::string_view section, std::string_view key, int def) const {
    return ProfileValueToInt(Get(section, key, ""), def);
}

int Profile::Set(std::string_view section, std::string_view key, std::string_view value) {
    section = Trim(section);
    key = Trim(key);
    if (!WritableNames(section, key) || HasLineBreakOrNul(value)) return 0;
    std::string lineEnd = FileLineEnd(m_lines);
    std::string keyLine = std::string(key) + "=" + std::string(value) + lineEnd;
    std::optional<std::size_t> header = FindSection(m_lines, section);
    if (!header) {
        AppendSection(m_lines, section, keyLine, lineEnd);
        return 1;
    }
    KeyPlace place = FindKey(m_lines, *header, key);
    if (place.Found)
        ReplaceValue(m_lines[*place.Found], value);
    else
        InsertLineAfter(m_lines, place.After, keyLine, lineEnd);
    return 1;
}

int Profile::Save() const {
    if (!m_readable || m_path.empty()) return 0;
    if (MakeDirectories(DirectoryOf(m_path)) != 0) return 0;
    // A file its user made read-only is left as it is, as the editor leaves one.
    if (CheckWriteAccess(m_path) != 0) return 0;
    return ReplaceFileAtomically(m_path, Text()).Result;
}

std::string Profile::Text() const {
    std::string text;
    for (const std::string& line : m_lines) text += line;
    return text;
}

std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view def, const std::string& path) {
    Profile profile;
    profile.Load(path);
    return profile.Get(section, key, def);
}

int GetPrivateProfileInt(std::string_view section, std::string_view key, int def,
                         const std::string& path) {
    Profile profile;
    profile.Load(path);
    return profile.GetInt(section, key, def);
}

int WritePrivateProfileString(std::string_view section, std::string_view key,
                              std::string_view value, const std::string& path) {
    Profile profile;
    if (!profile.Load(path) || !profile.Set(section, key, value)) return 0;
    return profile.Save();
}
