// Reading vaskor-find's command line with getopt_long, and the limits of the fields it fills.
#include "cli/options.h"

#include <getopt.h>

#include <charconv>
#include <cstdio>
#include <vector>

#include "platform/ascii.h"

const char* const UsageText =
    "Usage: vaskor-find [OPTION]... [NAME]...\n"
    "Find files by name, date and content, as Vaskor's Find Files does.\n"
    "\n"
    "  -d, --directory DIR     directory to search (default: the current directory)\n"
    "  -s, --text TEXT         text to look for inside the files\n"
    "  -c, --case              match letter case exactly\n"
    "  -w, --word              match whole words only\n"
    "  -g, --regular           TEXT is a Vaskor pattern (? [set] [!set] < > * @ ^ $)\n"
    "      --from DATE         earliest last-write date\n"
    "      --to DATE           latest last-write date (default: today)\n"
    "      --depth none|all|N  how deep to go into sub-directories (default: none)\n"
    "      --sort none|name|size|date\n"
    "      --ascending, --descending\n"
    "      --across, --within  sort across directories, or within each directory\n"
    "      --exclude           leave out files matching the exclude list\n"
    "      --exclude-list LIST exclude patterns separated by commas or spaces\n"
    "      --default-type PAT  file type completing names without extension\n"
    "      --max-files N       most files to record; 0 means no limit (default 1000)\n"
    "      --paths             print full paths instead of list lines\n"
    "      --results           print the search's summary after the list\n"
    "      --progress          show the running status on a terminal\n"
    "      --jobs N            threads that read files; 1 reads them on the walk's own thread\n"
    "                          (default: chosen for each search from what it reads and the\n"
    "                          cores, CPU quota and load of the machine, at most 15)\n"
    "  -l, --lines FILE        print the Line List of FILE for TEXT instead of searching\n"
    "                          (the lines of a UTF-16 file in UTF-8)\n"
    "      --positions         with --lines: LINE:COLUMN:LENGTH and a tab before each entry\n"
    "                          (the column and length in bytes of the file)\n"
    "  -0, --null              end each list line, path or entry with NUL, not a line feed\n"
    "      --replace NEW       replace TEXT by NEW in the found files: without --yes nothing is\n"
    "                          written and a unified diff of every change is printed\n"
    "                          (apply it with patch -p1 in DIR; a UTF-16 file's diff is\n"
    "                          in UTF-8)\n"
    "      --yes               with --replace: replace, journalled for --undo; prints each\n"
    "                          changed file with its number of replacements\n"
    "      --undo              take back the most recent Replace All Files run (of Vaskor or\n"
    "                          vaskor-find); files changed since are left and named\n"
    "      --json              one JSON object a line: name, directory, path, size and\n"
    "                          modified of each file; with --lines, line, column, length\n"
    "                          and text of each entry; bytes that are not UTF-8 as\n"
    "                          {\"bytes\": BASE64}\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "\n"
    "NAME... are the file-name patterns (joined by spaces); without any, the default type.\n"
    "A file is read as UTF-8 or UTF-16 when it begins with that byte-order mark, else as\n"
    "UTF-8 when valid, else windows-1252; a TEXT beyond ASCII is also found in its\n"
    "windows-1252 form.\n"
    "On a terminal, control characters in names are shown escaped (\\n, \\x1b).\n"
    "Exit status: 0 the search ran (also when the reader closed the pipe), 1 criteria refused,\n"
    "2 command line unusable, 3 output not written, 130 interrupted.\n"
    "Examples:\n"
    "  vaskor-find -d ~/src --depth all '*.c' '*.h' -s 'main'\n"
    "  vaskor-find --from 1/1/26 --sort date --descending --results '*.*'\n"
    "  vaskor-find --depth all '*.c' -s old_name --replace new_name --yes\n"
    "\n"
    "Exit status: 0 done, 1 criteria refused, 2 bad command line, 3 output not written,\n"
    "4 some files could not be replaced or restored, 130 interrupted.\n";

namespace {

constexpr int ExitUsage = 2;

enum LongOnly {
    OptFrom = 256,
    OptTo,
    OptDepth,
    OptSort,
    OptAscending,
    OptDescending,
    OptAcross,
    OptWithin,
    OptExclude,
    OptExcludeList,
    OptDefaultType,
    OptMaxFiles,
    OptPaths,
    OptResults,
    OptProgress,
    OptPositions,
    OptVersion,
    OptJobs,
    OptReplace,
    OptYes,
    OptUndo,
    OptJson
};

const option LongOptions[] = {{"directory", required_argument, nullptr, 'd'},
                              {"text", required_argument, nullptr, 's'},
                              {"case", no_argument, nullptr, 'c'},
                              {"word", no_argument, nullptr, 'w'},
                              {"regular", no_argument, nullptr, 'g'},
                              {"from", required_argument, nullptr, OptFrom},
                              {"to", required_argument, nullptr, OptTo},
                              {"depth", required_argument, nullptr, OptDepth},
                              {"sort", required_argument, nullptr, OptSort},
                              {"ascending", no_argument, nullptr, OptAscending},
                              {"descending", no_argument, nullptr, OptDescending},
                              {"across", no_argument, nullptr, OptAcross},
                              {"within", no_argument, nullptr, OptWithin},
                              {"exclude", no_argument, nullptr, OptExclude},
                              {"exclude-list", required_argument, nullptr, OptExcludeList},
                              {"default-type", required_argument, nullptr, OptDefaultType},
                              {"max-files", required_argument, nullptr, OptMaxFiles},
                              {"paths", no_argument, nullptr, OptPaths},
                              {"results", no_argument, nullptr, OptResults},
                              {"progress", no_argument, nullptr, OptProgress},
                              {"lines", required_argument, nullptr, 'l'},
                              {"positions", no_argument, nullptr, OptPositions},
                              {"null", no_argument, nullptr, '0'},
                              {"json", no_argument, nullptr, OptJson},
                              {"jobs", required_argument, nullptr, OptJobs},
                              {"replace", required_argument, nullptr, OptReplace},
                              {"yes", no_argument, nullptr, OptYes},
                              {"undo", no_argument, nullptr, OptUndo},
                              {"help", no_argument, nullptr, 'h'},
                              {"version", no_argument, nullptr, OptVersion},
                              {nullptr, 0, nullptr, 0}};

int UsageError(const std::string& what) {
    if (!what.empty()) std::fprintf(stderr, "vaskor-find: %s\n", what.c_str());
    std::fputs("Usage: vaskor-find [OPTION]... [NAME]...  (vaskor-find --help for more)\n", stderr);
    return ExitUsage;
}

void ParseDepth(const std::string& value, CriteriaFields& fields) {
    if (value == "none") {
        fields.DepthMode = DepthNone;
    } else if (value == "all") {
        fields.DepthMode = DepthAll;
    } else {
        // A level that cannot be read gets the level message of the criteria check.
        fields.DepthMode = DepthLevels;
        fields.LevelText = value;
    }
}

std::optional<int> ParseSortMode(const std::string& value) {
    if (value == "none") return 0;
    if (value == "name") return 1;
    if (value == "size") return 2;
    if (value == "date") return 3;
    return std::nullopt;
}

// Decimal digits and nothing else: no sign, no blanks, nothing beyond the type's range.
std::optional<std::size_t> ParseCount(const std::string& text) {
    std::size_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || text[0] < '0' || text[0] > '9' || error != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

// The exclude list typed on the command line: patterns separated by commas or spaces, in lower
// case as the list keeps them.
std::vector<std::string> SplitPatterns(const std::string& text) {
    std::vector<std::string> patterns;
    std::size_t i = 0;
    while ((i = text.find_first_not_of(", ", i)) != std::string::npos) {
        std::size_t end = text.find_first_of(", ", i);
        if (end == std::string::npos) end = text.size();
        patterns.push_back(AsciiLower(text.substr(i, end - i)));
        i = end;
    }
    return patterns;
}

// The main window's limits on what its fields and the Set File Filter dialog accept. Returns
// the message of the first one broken, or "".
std::string BrokenLimit(const CliOptions& options) {
    using namespace limits;
    if (options.Yes && !options.ReplaceWith) return "--yes goes with --replace";
    if (options.ReplaceWith && options.Fields.SearchText.empty())
        return "--replace needs the text to replace: -s TEXT";
    if (options.ReplaceWith && options.LinesFile) return "--replace and --lines do not go together";
    if (options.Undo && (options.ReplaceWith || options.LinesFile)) return "--undo goes alone";
    if (options.ReplaceWith && options.ReplaceWith->size() > SearchTextLimit)
        return "--replace takes at most " + std::to_string(SearchTextLimit) + " characters";
    if (options.Fields.FileNames.size() > PatternListLimit)
        return "NAME... holds more than " + std::to_string(PatternListLimit) + " characters";
    if (options.DefaultType && options.DefaultType->size() > DefaultTypeMax)
        return "--default-type takes at most " + std::to_string(DefaultTypeMax) + " characters";
    if (options.ExcludeList) {
        const std::vector<std::string>& patterns = *options.ExcludeList;
        if (patterns.size() > ExcludeListMax)
            return "--exclude-list takes at most " + std::to_string(ExcludeListMax) + " patterns";
        for (const std::string& pattern : patterns)
            if (pattern.size() > ExcludePatternMax)
                return "--exclude-list takes patterns of at most " +
                       std::to_string(ExcludePatternMax) + " characters";
    }
    return "";
}

// One option. Returns -1 to go on, or the status to end with.
int TakeOption(int c, const std::string& value, CliOptions& options) {
    CriteriaFields& fields = options.Fields;
    switch (c) {
        case 'd':
            fields.Directory = value;
            options.DirectoryGiven = true;
            break;
        case 's':
            fields.SearchText = value;
            break;
        case 'c':
            fields.Case = true;
            break;
        case 'w':
            fields.Word = true;
            break;
        case 'g':
            fields.Regular = true;
            break;
        case OptFrom:
            fields.DateFrom = value;
            break;
        case OptTo:
            fields.DateTo = value;
            options.ToGiven = true;
            break;
        case OptDepth:
            ParseDepth(value, fields);
            break;
        case OptSort:
            options.SortMode = ParseSortMode(value);
            if (!options.SortMode) return UsageError("--sort takes none, name, size or date");
            break;
        case OptAscending:
        case OptDescending:
            options.SortOrder = c == OptAscending ? 1 : -1;
            break;
        case OptAcross:
        case OptWithin:
            options.SortDir = c == OptAcross ? 1 : 0;
            break;
        case OptExclude:
            options.ExcludeOn = true;
            break;
        case OptExcludeList:
            options.ExcludeList = SplitPatterns(value);
            options.ExcludeOn = true;
            break;
        case OptDefaultType:
            options.DefaultType = value;
            break;
        case OptMaxFiles: {
            std::optional<std::size_t> count = ParseCount(value);
            if (!count) return UsageError("--max-files takes a whole number");
            options.MaxFiles = *count;
            break;
        }
        case OptPaths:
            options.Paths = true;
            break;
        case OptResults:
            options.Results = true;
            break;
        case OptProgress:
            options.Progress = true;
            break;
        case OptJobs: {
            std::optional<std::size_t> jobs = ParseCount(value);
            if (!jobs || *jobs == 0 || *jobs > 256)
                return UsageError("--jobs takes a number from 1 to 256");
            options.Jobs = static_cast<int>(*jobs);
            break;
        }
        case 'l':
            options.LinesFile = value;
            break;
        case OptPositions:
            options.Positions = true;
            break;
        case '0':
            options.Null = true;
            break;
        case OptReplace:
            options.ReplaceWith = value;
            break;
        case OptYes:
            options.Yes = true;
            break;
        case OptUndo:
            options.Undo = true;
            break;
        case OptJson:
            options.Json = true;
            break;
        case 'h':
            options.Help = true;
            return 0;
        case OptVersion:
            options.Version = true;
            return 0;
        default:  // getopt has said what is wrong
            return UsageError("");
    }
    return -1;
}

}  // namespace

int ParseCommandLine(int argc, const char* const* argv, CliOptions& options) {
    // getopt_long may reorder its arguments and names the program by its first: it gets a copy
    // that calls the program vaskor-find, whatever path started it.
    std::vector<std::string> args(argv, argv + argc);
    if (args.empty()) args.emplace_back();
    args[0] = "vaskor-find";
    std::vector<char*> pointers;
    for (std::string& arg : args) pointers.push_back(arg.data());
    pointers.push_back(nullptr);
    const int count = static_cast<int>(args.size());
    optind = 0;  // starts getopt afresh, also when called more than once
    opterr = 1;  // its own messages: unknown options, missing values, ambiguous abbreviations
    int c;
    while ((c = getopt_long(count, pointers.data(), "d:s:cwgl:h0", LongOptions, nullptr)) != -1) {
        const int status = TakeOption(c, optarg ? optarg : "", options);
        if (status >= 0) return status;
    }
    options.NamesGiven = optind < count;
    std::string names;
    for (int i = optind; i < count; ++i) {
        if (i > optind) names += ' ';
        names += pointers[static_cast<std::size_t>(i)];
    }
    options.Fields.FileNames = names;
    if (std::string broken = BrokenLimit(options); !broken.empty()) return UsageError(broken);
    // Each JSON line is an object; a path line or the summary's plain lines would break that.
    if (options.Json && (options.Paths || options.Results))
        return UsageError("--json cannot be combined with --paths or --results");
    return -1;
}
