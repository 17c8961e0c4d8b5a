// vaskor-find's Replace All Files: the found files' changes as a unified diff (--replace), the
// journalled run over them (--replace --yes), and taking the newest run back (--undo).
#include "cli/replace.h"

#include <cstdio>
#include <optional>

#include "base/limits.h"
#include "fileview/engine/replaceall.h"
#include "fileview/engine/replacejournal.h"
#include "fileview/engine/replacereview.h"
#include "fileview/engine/replaceundo.h"
#include "platform/editfile.h"
#include "platform/paths.h"

namespace {

constexpr int ExitNotAllDone = 4;

void Message(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fputc('\n', stderr);
}

// The run's host without a window: the found files in list order, the start file in a buffer
// of its own, each box written to standard error and answered so that the run goes on and
// writes (Yes to "Save all files?", Ignore to a failure), each file replaced a line.
class ToolRun : public ReplaceAllHost {
  public:
    ToolRun(std::vector<FoundFileRecord*> records, Output& out)
        : m_records(std::move(records)), m_out(out) {}

    // Opens the first file the editor could take as the start file. Returns its entry, or -1.
    int OpenStart() {
        for (int i = 0; i < EntryCount(); ++i) {
            LoadedFile loaded;
            const FoundFileRecord& r = *m_records[std::size_t(i)];
            if (LoadEditFile(JoinPath(r.Directory, r.FileName), limits::EditorLimit - 1, loaded) !=
                1)
                continue;
            const FileText decoded = DecodeFileText(loaded.Bytes);
            if (!decoded.Writable) continue;
            m_start.emplace(std::move(loaded.Bytes), decoded.Format);
            m_identity = loaded.Identity;
            return i;
        }
        return -1;
    }
    bool Failed() const { return m_failed; }

    int EntryCount() override { return int(m_records.size()); }
    bool EntryDisabled(int) override { return false; }
    FoundFileRecord* EntryRecord(int index) override { return m_records[std::size_t(index)]; }
    EditBuffer& StartText() override { return *m_start; }
    FileIdentity StartIdentity() override { return m_identity; }
    void BeginStartReplace() override { m_before = std::string(m_start->Bytes()); }
    void EndStartReplace() override {}
    void UndoStartReplace() override { m_start.emplace(m_before, m_start->Format()); }
    void SetStartModified(bool) override {}
    void StartSaved(const FileIdentity&) override {}

    RunAnswer Ask(const std::string& text, RunButtons buttons, BoxIcon) override {
        if (!m_status.empty()) Message(m_status);
        if (text != "Save all files?") Message(text);
        if (buttons == RunButtons::YesNo || buttons == RunButtons::YesNoCancel)
            return RunAnswer::Yes;
        if (text.rfind("Unable", 0) == 0 || buttons == RunButtons::AbortRetryIgnore)
            m_failed = true;
        return buttons == RunButtons::AbortRetryIgnore ? RunAnswer::Ignore : RunAnswer::Ok;
    }
    void SetStatus(const std::string& text) override {
        m_status = text.rfind("Saving ", 0) == 0 ? "" : text;
    }
    void CloseDialog() override {}
    void FileReplaced(const std::string& path, int count) override {
        m_out.WriteRecord(std::to_string(count) + "\t" + ShownName(path));
    }
    void FilePassedOver(const std::string&) override { m_failed = true; }
    std::string JournalSource() override { return "command line"; }

  private:
    std::vector<FoundFileRecord*> m_records;
    Output& m_out;
    std::optional<MemoryEditBuffer> m_start;
    FileIdentity m_identity;
    std::string m_before;
    std::string m_status;
    bool m_failed = false;
};

// The path a diff names a file by: below the searched directory, relative to it.
std::string DiffLabel(const std::string& path, const std::string& searched) {
    const std::string prefix = searched == "/" ? "/" : searched + "/";
    return path.rfind(prefix, 0) == 0 ? path.substr(prefix.size()) : path;
}

int PrintDiff(const std::vector<FoundFileRecord*>& records, const FindRequest& request,
              bool regular, const std::string& searched, Output& out) {
    std::vector<ReviewEntry> entries;
    for (std::size_t i = 0; i < records.size(); ++i)
        entries.push_back(
            {int(i), JoinPath(records[i]->Directory, records[i]->FileName), records[i]->FileName,
             false, {}, {}, {}});
    ReviewComputation computation(std::move(entries), request, regular);
    ReviewedFile file;
    std::string text;
    while (computation.Next(file, &text)) {
        if (!file.Refusal.empty()) Message(file.Refusal);
        out.Write(UnifiedDiff(text, file, DiffLabel(file.Path, searched)));
    }
    return 0;
}

}  // namespace

int RunReplace(const std::vector<FoundFileRecord*>& records, const ReplaceOptions& options,
               Output& out) {
    const FindRequest request{options.FindWhat, options.ReplaceWith, true, options.WholeWord,
                              options.MatchCase};
    if (!options.Yes) return PrintDiff(records, request, options.Regular, options.Searched, out);
    ToolRun host(records, out);
    const int start = host.OpenStart();
    if (start < 0) {
        // No file the editor could take, so no run: the review names each with its reason (and
        // has no diff to print).
        PrintDiff(records, request, options.Regular, options.Searched, out);
        return records.empty() ? 0 : ExitNotAllDone;
    }
    FindReplaceState state;
    state.RegularMode = options.Regular;
    ReplaceInAllFiles(start, false, request, state, host);
    return host.Failed() ? ExitNotAllDone : 0;
}

int RunUndo(Output& out) {
    const UndoResult result = UndoLastRun(ReplaceJournalStore());
    if (result.Result == 0) {
        Message("vaskor-find: there is no Replace All Files run to take back");
        return 0;
    }
    for (const std::string& path : result.Restored) out.WriteRecord("restored\t" + ShownName(path));
    for (const std::string& path : result.ChangedSince) out.WriteRecord("left\t" + ShownName(path));
    for (const std::string& failure : result.Failed)
        Message("vaskor-find: cannot restore " + failure);
    out.Write(UndoCounts(result) + "\n");
    return result.Failed.empty() ? 0 : ExitNotAllDone;
}
