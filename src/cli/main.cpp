// vaskor-find: the command-line face of the search engine. It runs the same Find Files as
// the main window, with the same limits, messages and line format, and prints the File Info
// List, or the Line List of one file.
#include <getopt.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "cli/cli_host.h"
#include "cli/tool_settings.h"
#include "platform/ascii.h"
#include "platform/intl.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "search/gather.h"
#include "search/scanpool.h"
#include "search/walk.h"

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;
constexpr int ExitInterrupted = 130;

const char* const Usage =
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
    "      --jobs N            threads that read files (default: the cores, at most 16)\n"
    "  -l, --lines FILE        print the Line List of FILE for TEXT instead of searching\n"
    "      --positions         with --lines: LINE:COLUMN:LENGTH and a tab before each entry\n"
    "  -h, --help              show this help\n"
    "      --version           show the version\n"
    "\n"
    "NAME... are the file-name patterns (joined by spaces); without any, the default type.\n"
    "Examples:\n"
    "  vaskor-find -d ~/src --depth all '*.c' '*.h' -s 'main'\n"
    "  vaskor-find --from 1/1/26 --sort date --descending --results '*.*'\n";

struct CliOptions {
    CriteriaFields Fields;
    bool ToGiven = false;
    std::optional<std::string> ExcludeList;
    std::optional<std::string> DefaultType;
    bool ExcludeOn = false;
    std::optional<int> SortMode;
    std::optional<int> SortOrder;
    std::optional<int> SortDir;
    std::size_t MaxFiles = limits::MaxFoundFiles;
    bool Paths = false;
    bool Results = false;
    bool Progress = false;
    int Jobs = DefaultScanJobs();
    std::optional<std::string> LinesFile;
    bool Positions = false;
};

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
    OptJobs
};

int UsageError(const char* what) {
    if (what) std::fprintf(stderr, "vaskor-find: %s\n", what);
    std::fputs("Usage: vaskor-find [OPTION]... [NAME]...  (vaskor-find --help for more)\n", stderr);
    return ExitUsage;
}

bool ParseDepth(const std::string& value, CriteriaFields& fields) {
    if (value == "none") {
        fields.DepthMode = DepthNone;
    } else if (value == "all") {
        fields.DepthMode = DepthAll;
    } else {
        // A level that cannot be read gets the level message of the criteria check.
        fields.DepthMode = DepthLevels;
        fields.LevelText = value;
    }
    return true;
}

std::optional<int> ParseSortMode(const std::string& value) {
    if (value == "none") return 0;
    if (value == "name") return 1;
    if (value == "size") return 2;
    if (value == "date") return 3;
    return std::nullopt;
}

std::optional<std::size_t> ParseCount(const char* text) {
    char* end = nullptr;
    errno = 0;
    unsigned long long value = std::strtoull(text, &end, 10);
    if (!*text || *end || errno || text[0] == '-') return std::nullopt;
    return static_cast<std::size_t>(value);
}

// Parses the command line. Returns -1 to go on, or the exit status to end with.
int ParseCommandLine(int argc, char** argv, CliOptions& options) {
    static const option longOptions[] = {
        {"directory", required_argument, nullptr, 'd'},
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
        {"jobs", required_argument, nullptr, OptJobs},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, OptVersion},
        {nullptr, 0, nullptr, 0}};
    CriteriaFields& fields = options.Fields;
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, ":d:s:cwgl:h", longOptions, nullptr)) != -1) {
        switch (c) {
            case 'd':
                fields.Directory = optarg;
                break;
            case 's':
                fields.SearchText = optarg;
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
                fields.DateFrom = optarg;
                break;
            case OptTo:
                fields.DateTo = optarg;
                options.ToGiven = true;
                break;
            case OptDepth:
                ParseDepth(optarg, fields);
                break;
            case OptSort:
                options.SortMode = ParseSortMode(optarg);
                if (!options.SortMode) return UsageError("--sort takes none, name, size or date");
                break;
            case OptAscending:
                options.SortOrder = 1;
                break;
            case OptDescending:
                options.SortOrder = -1;
                break;
            case OptAcross:
                options.SortDir = 1;
                break;
            case OptWithin:
                options.SortDir = 0;
                break;
            case OptExclude:
                options.ExcludeOn = true;
                break;
            case OptExcludeList:
                options.ExcludeList = optarg;
                options.ExcludeOn = true;
                break;
            case OptDefaultType:
                options.DefaultType = optarg;
                break;
            case OptMaxFiles: {
                std::optional<std::size_t> count = ParseCount(optarg);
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
                std::optional<std::size_t> jobs = ParseCount(optarg);
                if (!jobs || *jobs == 0 || *jobs > 256)
                    return UsageError("--jobs takes a number from 1 to 256");
                options.Jobs = static_cast<int>(*jobs);
                break;
            }
            case 'l':
                options.LinesFile = optarg;
                break;
            case OptPositions:
                options.Positions = true;
                break;
            case 'h':
                std::fputs(Usage, stdout);
                return 0;
            case OptVersion:
                std::puts("vaskor-find " VASKOR_VERSION);
                return 0;
            case ':':
                return UsageError("an option is missing its value");
            default:
                return UsageError("unknown option");
        }
    }
    std::string names;
    for (int i = optind; i < argc; ++i) {
        if (!names.empty()) names += ' ';
        names += argv[i];
    }
    fields.FileNames = names;
    return -1;
}

// Writes each line as the list receives it: the File Info List line with the whole directory,
// or the full path.
class PrintedList : public FileInfoList {
  public:
    explicit PrintedList(bool paths) : m_paths(paths) {}
    bool AddLine(const std::string& line, const FoundFileRecord& record, RecordHandle) override {
        std::string out = m_paths ? JoinPath(record.Directory, record.FileName) : line;
        out += '\n';
        return std::fwrite(out.data(), 1, out.size(), stdout) == out.size();
    }

    bool WantsLineText() const override { return !m_paths; }

  private:
    bool m_paths;
};

// The exclude list typed on the command line: patterns separated by commas or spaces.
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

void ApplyOptions(const CliOptions& options, const ToolSettings& settings, SearchSession& session) {
    SearchCriteria& criteria = session.Criteria;
    criteria.DefaultFileType = options.DefaultType.value_or(settings.FilePattern);
    criteria.ExcludeEnabled = options.ExcludeOn || settings.ExcludeEnabled;
    if (options.ExcludeList) criteria.ExcludeList = SplitPatterns(*options.ExcludeList);
    session.Sort = settings.Sort;
    if (options.SortMode) session.Sort.SortMode = *options.SortMode;
    if (options.SortOrder) session.Sort.SortOrder = *options.SortOrder;
    if (options.SortDir) session.Sort.SortDir = *options.SortDir;
    session.Table.Capacity = options.MaxFiles;
    session.Jobs = options.Jobs;
}

void PrintResults(const SearchCounters& counters) {
    std::printf("Total no of  files found: %d in %d directories\n", counters.FoundTotal,
                counters.DirectoriesWithHits);
    std::printf("No of directories searched: %d\n", counters.DirectoriesSearched);
    std::printf("Actual sub-dir level searched: %d\n", counters.DeepestLevel);
    std::printf("Total size of listed files: %llu bytes\n",
                static_cast<unsigned long long>(counters.TotalBytes));
}

int RunFind(CliOptions& options) {
    const IntlSettings& intl = CurrentIntl();
    ToolSettings settings = ReadToolSettings();
    SearchSession session;
    ApplyOptions(options, settings, session);
    CriteriaFields& fields = options.Fields;
    if (fields.FileNames.empty()) fields.FileNames = session.Criteria.DefaultFileType;
    if (!options.ToGiven) fields.DateTo = FormatDate(nullptr, intl);

    CliHost host(options.Progress);
    host.ShowCountsOf(&session);
    PrintedList list(options.Paths);
    session.Host = &host;
    session.List = &list;
    GatherResult gathered = GatherCriteria(session, fields, intl);
    if (!gathered.Ok) {
        if (gathered.Form == MessageForm::StopWithBeep) host.Beep();
        host.ReportError(gathered.Message);
        return ExitRefused;
    }
    CliHost::CatchInterrupt();
    RunSearch(session, gathered.FirstDirectory, gathered.FirstPattern);
    if (options.Results) PrintResults(session.Counters);
    std::fflush(stdout);
    return CliHost::Interrupted() ? ExitInterrupted : 0;
}

}  // namespace

int PrintLineList(const std::string& file, const CriteriaFields& fields, bool positions);

int main(int argc, char** argv) {
    RaiseOpenFileLimit();
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    CliOptions options;
    int status = ParseCommandLine(argc, argv, options);
    if (status >= 0) return status;
    if (options.LinesFile)
        return PrintLineList(*options.LinesFile, options.Fields, options.Positions);
    return RunFind(options);
}
