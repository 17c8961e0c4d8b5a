// vaskor-find: the command-line face of the search engine. It runs the same Find Files as
// the main window, with the same limits, messages and line format, and prints the File Info
// List, or the Line List of one file.
#include <csignal>
#include <cstdio>
#include <string>

#include "cli/cli_host.h"
#include "cli/options.h"
#include "cli/output.h"
#include "cli/replace.h"
#include "cli/tool_settings.h"
#include "filelist/listexport.h"
#include "filelist/listline.h"
#include "licence.h"
#include "platform/intl.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "platform/shownname.h"
#include "search/gather.h"
#include "search/walk.h"

namespace {

constexpr int ExitRefused = 1;
constexpr int ExitInterrupted = 130;

bool HasControls(const std::string& name) {
    return EscapeControls(name) != name;
}

// Writes each record as the list receives it: the File Info List line with the whole
// directory, the full path, or the JSON object. A record that cannot be written is not the
// list's refusal (that would read "Out of memory!"): the output remembers the failure, and the
// tool reports it at its end.
class PrintedList : public FileInfoList {
  public:
    enum class Form { Lines, Paths, Json };
    PrintedList(Form form, Output& out) : m_form(form), m_out(out) {}
    bool AddLine(const std::string& line, const FoundFileRecord& record, RecordHandle) override {
        if (m_form == Form::Json) {
            // JSON carries every byte of a name itself: nothing to escape.
            m_out.WriteRecord(JsonRecord(record));
        } else if (m_form == Form::Paths) {
            m_out.WriteRecord(ShownName(JoinPath(record.Directory, record.FileName)));
        } else if (Output::EscapesNames() &&
                   (HasControls(record.FileName) || HasControls(record.Directory))) {
            // The line again from the names as shown: the columns' tabs stay tabs.
            FoundFileRecord shown = record;
            shown.FileName = EscapeControls(record.FileName);
            shown.Directory = EscapeControls(record.Directory);
            m_out.WriteRecord(FormatListLine(shown, CurrentIntl(), nullptr));
        } else {
            m_out.WriteRecord(line);
        }
        return true;
    }

    bool WantsLineText() const override { return m_form == Form::Lines; }

  private:
    Form m_form;
    Output& m_out;
};

// Keeps the found files for Replace All Files, in list order, printing nothing.
class KeptList : public FileInfoList {
  public:
    bool AddLine(const std::string&, const FoundFileRecord&, RecordHandle handle) override {
        Handles.push_back(handle);
        return true;
    }
    void Clear() override { Handles.clear(); }
    bool WantsLineText() const override { return false; }

    std::vector<RecordHandle> Handles;
};

int ReplaceFound(const CliOptions& options, SearchSession& session, const KeptList& kept,
                 Output& out) {
    std::vector<FoundFileRecord*> records;
    for (const RecordHandle handle : kept.Handles)
        if (FoundFileRecord* record = session.Table.Lookup(handle)) records.push_back(record);
    const CriteriaFields& fields = options.Fields;
    ReplaceOptions replace{fields.SearchText,
                           *options.ReplaceWith,
                           fields.Case,
                           fields.Word,
                           fields.Regular,
                           options.Yes,
                           session.Criteria.SearchDirectory};
    return RunReplace(records, replace, out);
}

void ApplyOptions(const CliOptions& options, const ToolSettings& settings, SearchSession& session) {
    SearchCriteria& criteria = session.Criteria;
    criteria.DefaultFileType = options.DefaultType.value_or(settings.FilePattern);
    criteria.ExcludeEnabled = options.ExcludeOn || settings.ExcludeEnabled;
    if (options.ExcludeList) criteria.ExcludeList = *options.ExcludeList;
    session.Sort = settings.Sort;
    if (options.SortMode) session.Sort.SortMode = *options.SortMode;
    if (options.SortOrder) session.Sort.SortOrder = *options.SortOrder;
    if (options.SortDir) session.Sort.SortDir = *options.SortDir;
    session.Table.Capacity = options.MaxFiles;
    session.Jobs = options.Jobs;
}

void PrintResults(const SearchCounters& counters, Output& out) {
    out.Write("Total no of  files found: " + std::to_string(counters.FoundTotal) + " in " +
              std::to_string(counters.DirectoriesWithHits) + " directories\n" +
              "No of directories searched: " + std::to_string(counters.DirectoriesSearched) +
              "\nActual sub-dir level searched: " + std::to_string(counters.DeepestLevel) +
              "\nTotal size of listed files: " + std::to_string(counters.TotalBytes) + " bytes\n");
}

int RunFind(CliOptions& options) {
    const IntlSettings& intl = CurrentIntl();
    ToolSettings settings = ReadToolSettings();
    SearchSession session;
    ApplyOptions(options, settings, session);
    CriteriaFields& fields = options.Fields;
    // NAME... is the File Name(s) box: given but empty, it is an empty box.
    if (!options.NamesGiven) fields.FileNames = session.Criteria.DefaultFileType;
    if (!options.ToGiven) fields.DateTo = FormatDate(nullptr, intl);
    // The current directory, as the box would show it; when its path cannot be had, the name
    // the shell knows it by.
    if (!options.DirectoryGiven && CurrentDirectory().empty())
        fields.Directory = CurrentDirectoryShownName();

    CliHost host(options.Progress);
    host.ShowCountsOf(&session);
    Output out;
    PrintedList printed(options.Json    ? PrintedList::Form::Json
                        : options.Paths ? PrintedList::Form::Paths
                                        : PrintedList::Form::Lines,
                        out);
    KeptList kept;
    session.Display.Host = &host;
    session.Display.List = options.ReplaceWith ? static_cast<FileInfoList*>(&kept) : &printed;
    GatherResult gathered = GatherCriteria(session, fields, intl);
    if (!gathered.Ok) {
        if (gathered.Form == MessageForm::StopWithBeep) host.Beep();
        host.ReportError(gathered.Message);
        return ExitRefused;
    }
    CliHost::CatchInterrupt();
    RunSearch(session, gathered.FirstDirectory, gathered.FirstPattern);
    if (options.Results) PrintResults(session.Counters, out);
    // The window's status line says it too: the list is not all there is.
    if (session.Counters.ListStoppedAt != 0)
        host.ReportError(ListStoppedText(session.Counters.ListStoppedAt));
    // Interrupted, the search has not seen every file: nothing is replaced.
    int status = CliHost::Interrupted() ? ExitInterrupted : 0;
    if (status == 0 && options.ReplaceWith) status = ReplaceFound(options, session, kept, out);
    if (int error = out.Finish()) return Output::ReportFailure(error);
    return status;
}

}  // namespace

int PrintLineList(const std::string& file, const CriteriaFields& fields, bool positions, bool json);

int main(int argc, char** argv) {
    RaiseOpenFileLimit();
    // A reader that closes the pipe ends the output quietly (EPIPE), not the process by a signal.
    std::signal(SIGPIPE, SIG_IGN);
    static char outBuffer[1 << 16];
    std::setvbuf(stdout, outBuffer, _IOFBF, sizeof outBuffer);
    CliOptions options;
    int status = ParseCommandLine(argc, argv, options);
    if (options.Help || options.Version) {
        Output out;
        out.Write(options.Help ? UsageText
                               : "vaskor-find " VASKOR_VERSION "\n" VASKOR_LICENCE_NOTICE);
        if (int error = out.Finish()) return Output::ReportFailure(error);
        return 0;
    }
    if (status >= 0) return status;
    Output::EndRecordsWithNul(options.Null);
    if (options.LinesFile)
        return PrintLineList(*options.LinesFile, options.Fields, options.Positions, options.Json);
    if (options.Undo) {
        Output out;
        const int undone = RunUndo(out);
        if (int error = out.Finish()) return Output::ReportFailure(error);
        return undone;
    }
    return RunFind(options);
}
