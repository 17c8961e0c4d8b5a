// Finding and reading desktop entries, and turning an Exec line into an argument list.
#include "platform/desktopentry.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "platform/ascii.h"
#include "platform/paths.h"

namespace {

std::string Trimmed(std::string_view s) {
    const std::size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return std::string();
    const std::size_t last = s.find_last_not_of(" \t\r");
    return std::string(s.substr(first, last - first + 1));
}

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The value of a string key with its escapes \s, \n, \t, \r and \\ undone.
std::string Unescaped(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char c = value[++i];
        switch (c) {
            case 's':
                out += ' ';
                break;
            case 'n':
                out += '\n';
                break;
            case 't':
                out += '\t';
                break;
            case 'r':
                out += '\r';
                break;
            default:  // "\\", and an escape the rules do not name, which stays as it is
                if (c != '\\') out += '\\';
                out += c;
                break;
        }
    }
    return out;
}

// Splits an Exec line at spaces outside double quotes; inside them a backslash takes the next
// character as it is. Returns false for an unfinished quote.
bool SplitExec(std::string_view exec, std::vector<std::string>& args) {
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (quoted) {
            if (c == '"') {
                quoted = false;
            } else if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n') {
            if (inArgument) args.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"')
            quoted = true;
        else
            current += c;
    }
    if (quoted) return false;
    if (inArgument) args.push_back(std::move(current));
    return true;
}

// What the field codes of a line stand for. Positions: %l and %c are the line and column (an
// editor command the user typed); otherwise they are a desktop entry's codes (%c its name),
// of which Vaskor gives none.
struct FieldValues {
    const std::string& File;
    EditorPosition At;
    bool Positions = false;
};

bool IsFileCode(char code) {
    return code == 'f' || code == 'F' || code == 'u' || code == 'U';
}

std::string Number(std::int64_t n) {
    return std::to_string(n > 0 ? n : 1);
}

// One argument with its field codes expanded. Returns false when the argument was nothing but
// field codes that expand to nothing, and so is left out.
bool ExpandFieldCodes(const std::string& arg, const FieldValues& values, std::string& out,
                      bool& fileUsed) {
    out.clear();
    bool dropped = false;
    for (std::size_t i = 0; i < arg.size(); ++i) {
        if (arg[i] != '%' || i + 1 == arg.size()) {
            out += arg[i];
            continue;
        }
        const char code = arg[++i];
        if (code == '%') {
            out += '%';
        } else if (IsFileCode(code)) {
            out += values.File;
            fileUsed = true;
        } else if (values.Positions && code == 'l') {
            out += Number(values.At.Line);
        } else if (values.Positions && code == 'c') {
            out += Number(values.At.Column);
        } else {
            dropped = true;  // %i, %c, %k and the deprecated codes: nothing of ours to give
        }
    }
    return !(dropped && out.empty());
}

// How the editors people use are told the line and column to open a file at, by the name of
// their program: the arguments that take the place of the file, %f, %l and %c standing for
// the file, the line and the column.
struct KnownEditor {
    std::string_view Program;
    std::vector<std::string_view> Arguments;
};

const std::vector<KnownEditor>& KnownEditors() {
    static const std::vector<KnownEditor> editors = {
        {"gnome-text-editor", {"+%l:%c", "%f"}},
        {"gedit", {"+%l:%c", "%f"}},
        {"kate", {"--line", "%l", "--column", "%c", "%f"}},
        {"kwrite", {"--line", "%l", "--column", "%c", "%f"}},
        {"code", {"--goto", "%f:%l:%c"}},
        {"codium", {"--goto", "%f:%l:%c"}},
        {"subl", {"%f:%l:%c"}},
        {"geany", {"--line=%l", "--column=%c", "%f"}},
        {"mousepad", {"--line=%l", "--column=%c", "%f"}},
        {"xed", {"+%l", "%f"}},
        {"pluma", {"+%l", "%f"}},
        {"emacs", {"+%l:%c", "%f"}},
        {"gvim", {"+call cursor(%l,%c)", "%f"}},
        {"nvim-qt", {"--", "+call cursor(%l,%c)", "%f"}},
    };
    return editors;
}

const KnownEditor* KnownEditorOf(const std::string& program) {
    const std::size_t slash = program.rfind('/');
    const std::string_view name =
        std::string_view(program).substr(slash == std::string::npos ? 0 : slash + 1);
    for (const KnownEditor& editor : KnownEditors())
        if (editor.Program == name) return &editor;
    return nullptr;
}

// The known editor's arguments for the file at a position, appended to args.
void AppendPositionArguments(const KnownEditor& editor, const FieldValues& values,
                             std::vector<std::string>& args) {
    const FieldValues positions{values.File, values.At, true};
    bool fileUsed = false;
    std::string expanded;
    for (std::string_view arg : editor.Arguments) {
        ExpandFieldCodes(std::string(arg), positions, expanded, fileUsed);
        args.push_back(expanded);
    }
}

bool IsLoneFileCode(const std::string& arg) {
    return arg.size() == 2 && arg[0] == '%' && IsFileCode(arg[1]);
}

// The argument list of an Exec-form line. A known editor at a position gets its own arguments
// in place of a lone file code (entries), or after a bare program name (typed commands).
std::vector<std::string> LineArguments(std::string_view line, const FieldValues& values) {
    std::vector<std::string> split;
    if (!SplitExec(line, split)) return {};
    const KnownEditor* known =
        values.At.Line > 0 && !split.empty() ? KnownEditorOf(split[0]) : nullptr;
    if (known && values.Positions && split.size() == 1 && split[0].find('%') == std::string::npos) {
        std::vector<std::string> args{split[0]};
        AppendPositionArguments(*known, values, args);
        return args;
    }
    std::vector<std::string> args;
    bool fileUsed = false;
    std::string expanded;
    for (const std::string& arg : split) {
        if (known && !values.Positions && IsLoneFileCode(arg) && !args.empty()) {
            AppendPositionArguments(*known, values, args);
            fileUsed = true;
        } else if (ExpandFieldCodes(arg, values, expanded, fileUsed)) {
            args.push_back(expanded);
        }
    }
    if (args.empty() || args[0].empty()) return {};
    if (!fileUsed) args.push_back(values.File);
    return args;
}

}  // namespace

std::string FindDesktopEntry(const std::string& id, const std::string& dataHome,
                             const std::string& dataDirs) {
    constexpr std::string_view suffix = ".desktop";
    if (id.size() <= suffix.size() || id.compare(id.size() - suffix.size(), suffix.size(), suffix))
        return std::string();
    if (id.find('/') != std::string::npos || id[0] == '.') return std::string();
    std::vector<std::string> dirs;
    if (!dataHome.empty()) dirs.push_back(dataHome);
    for (std::size_t start = 0; start <= dataDirs.size();) {
        const std::size_t colon = std::min(dataDirs.find(':', start), dataDirs.size());
        if (colon > start) dirs.push_back(dataDirs.substr(start, colon - start));
        start = colon + 1;
    }
    for (const std::string& dir : dirs) {
        const std::string path = JoinPath(JoinPath(dir, "applications"), id);
        if (IsRegularFile(path)) return path;
    }
    return std::string();
}

std::string FindDesktopEntry(const std::string& id) {
    const char* home = std::getenv("XDG_DATA_HOME");
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    std::string dataHome = home != nullptr && home[0] == '/' ? home : "";
    if (dataHome.empty())
        if (const char* user = std::getenv("HOME"); user != nullptr && user[0] == '/')
            dataHome = JoinPath(user, ".local/share");
    const std::string dataDirs =
        dirs != nullptr && dirs[0] != 0 ? dirs : "/usr/local/share:/usr/share";
    return FindDesktopEntry(id, dataHome, dataDirs);
}

int ReadDesktopEntry(const std::string& path, DesktopEntry& entry) {
    std::ifstream in(path);
    if (!in) return 0;
    entry = DesktopEntry();
    bool inGroup = false;
    bool haveExec = false;
    bool haveTerminal = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == '#') continue;
        if (text[0] == '[') {
            if (inGroup) break;  // the group ended
            inGroup = text == "[Desktop Entry]";
            continue;
        }
        const std::size_t eq = text.find('=');
        if (!inGroup || eq == std::string::npos) continue;
        const std::string key = Trimmed(std::string_view(text).substr(0, eq));
        const std::string value = Trimmed(std::string_view(text).substr(eq + 1));
        if (key == "Exec" && !haveExec) {
            entry.Exec = Unescaped(value);
            haveExec = true;
        }
        if (key == "Name" && entry.Name.empty()) entry.Name = Unescaped(value);
        if (key == "Terminal" && !haveTerminal) {
            entry.Terminal = value == "true";
            haveTerminal = true;
        }
    }
    return haveExec && !entry.Exec.empty() ? 1 : 0;
}

std::vector<std::string> ExecArguments(std::string_view exec, const std::string& file,
                                       EditorPosition at) {
    return LineArguments(exec, FieldValues{file, at, false});
}

std::vector<std::string> EditorCommandArguments(std::string_view command, const std::string& file,
                                                EditorPosition at) {
    return LineArguments(command, FieldValues{file, at, true});
}

namespace {

std::vector<std::string> EntryArguments(const std::string& id, const std::string& file,
                                        EditorPosition at) {
    DesktopEntry entry;
    const std::string path = FindDesktopEntry(id);
    if (path.empty() || ReadDesktopEntry(path, entry) == 0) return {};
    // A terminal program needs a terminal to run in; the desktop's own opener finds one.
    if (entry.Terminal) return {"xdg-open", file};
    return ExecArguments(entry.Exec, file, at);
}

bool EndsWithDesktop(const std::string& s) {
    constexpr std::string_view suffix = ".desktop";
    return s.size() > suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<std::string> ViewerArguments(const std::string& program, const std::string& file,
                                         EditorPosition at) {
    if (program.empty()) return {};
    if (EndsWithDesktop(program)) return EntryArguments(program, file, at);
    return EditorCommandArguments(program, file, at);
}

std::string ApplicationLabel(const std::string& id) {
    DesktopEntry entry;
    const std::string path = FindDesktopEntry(id);
    if (path.empty() || ReadDesktopEntry(path, entry) == 0) return std::string();
    std::vector<std::string> split;
    std::string program;
    if (SplitExec(entry.Exec, split) && !split.empty())
        program = split[0].substr(split[0].rfind('/') + 1);
    if (entry.Name.empty()) return program;
    if (program.empty() || EqualNoCase(program, entry.Name)) return entry.Name;
    return entry.Name + " (" + program + ")";
}
