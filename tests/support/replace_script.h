// A scripted host for Replace All Files over real files: the File Info List, the editor that
// shows the start file and the run's message boxes answered from a script, with the journal in
// a store of its own; and small fixtures of listed files.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "filelist/record.h"
#include "fileview/engine/replaceall.h"
#include "platform/editfile.h"
#include "platform/filesteps.h"
#include "support/temp_tree.h"

namespace replace_script {

namespace fs = std::filesystem;

// The File Info List, the editor that shows the start file and the message boxes, answered
// from a script. Every box's text goes into Log, and "close" and "undo" where the run closed
// the dialog or took the start file's replacements back.
class ScriptHost : public ReplaceAllHost {
  public:
    std::vector<FoundFileRecord> Records;
    std::set<int> Disabled;

    std::optional<MemoryEditBuffer> Editor;
    FileIdentity Identity;
    bool Modified = false;

    std::deque<RunAnswer> Answers;                  // empty: Ok, Yes, or Ignore
    std::function<void(const std::string&)> OnAsk;  // runs before a box is answered
    std::vector<std::string> Log;
    std::vector<std::pair<RunButtons, BoxIcon>> Kinds;  // of each box, as Log
    std::vector<std::string> Statuses;                  // every one shown but ""
    std::string Status;
    std::string Showing;                  // "path: text" of the other file shown, "" for none
    std::vector<std::string> ShownAtAsk;  // Showing at each box, as Log
    TempTree State;                       // holds the journal store

    int EntryCount() override { return int(Records.size()); }
    bool EntryDisabled(int index) override { return Disabled.count(index) != 0; }
    FoundFileRecord* EntryRecord(int index) override {
        return Records[std::size_t(index)].FileName.empty() ? nullptr
                                                            : &Records[std::size_t(index)];
    }

    EditBuffer& StartText() override { return *Editor; }
    FileIdentity StartIdentity() override { return Identity; }
    void BeginStartReplace() override {
        m_before = std::string(Editor->Bytes());
        m_modifiedBefore = Modified;
    }
    void EndStartReplace() override { Modified = Modified || Editor->Bytes() != m_before; }
    void UndoStartReplace() override {
        Log.push_back("undo");
        Editor.emplace(m_before, Editor->Format());
        Modified = m_modifiedBefore;
    }
    void SetStartModified(bool modified) override { Modified = modified; }
    void StartSaved(const FileIdentity& identity) override {
        Identity = identity;
        Modified = false;
    }

    void ShowOtherFile(const std::string& path, EditBuffer& text) override {
        Showing = path + ": " + std::string(text.Bytes());
    }
    void ShowStartFile() override { Showing.clear(); }

    RunAnswer Ask(const std::string& text, RunButtons buttons, BoxIcon icon) override {
        Log.push_back(text);
        ShownAtAsk.push_back(Showing);
        Kinds.push_back({buttons, icon});
        if (OnAsk) OnAsk(text);
        if (!Answers.empty()) {
            const RunAnswer answer = Answers.front();
            Answers.pop_front();
            return answer;
        }
        if (buttons == RunButtons::Ok) return RunAnswer::Ok;
        return buttons == RunButtons::AbortRetryIgnore ? RunAnswer::Ignore : RunAnswer::Yes;
    }
    void SetStatus(const std::string& text) override {
        if (!text.empty()) Statuses.push_back(text);
        Status = text;
    }
    void CloseDialog() override { Log.push_back("close"); }
    std::string JournalStore() override { return State.Path("replace"); }
    void FileReplaced(const std::string& path, int count) override {
        Replacements.push_back({path, count});
    }
    std::vector<std::pair<std::string, int>> Replacements;  // each file put in place

    // Lists the file at path.
    void List(const std::string& path) {
        FoundFileRecord record;
        record.Directory = DirectoryOf(path);
        record.FileName = path.substr(path.rfind('/') + 1);
        Records.push_back(record);
    }
    std::string PathOf(int index) const {
        const FoundFileRecord& r = Records[std::size_t(index)];
        return r.Directory + "/" + r.FileName;
    }
    // Opens the entry's file in the editor, as FileView does.
    void Open(int index) {
        LoadedFile loaded;
        ASSERT_EQ(LoadEditFile(PathOf(index), limits::EditorLimit - 1, loaded), 1);
        const TextFormat format = DecodeFileText(loaded.Bytes).Format;
        Editor.emplace(loaded.Bytes, format);
        Identity = loaded.Identity;
        Modified = false;
    }
    std::string EditorText() { return std::string(Editor->Bytes()); }
    bool Asked(const std::string& text) const {
        return std::find(Log.begin(), Log.end(), text) != Log.end();
    }

  private:
    std::string m_before;
    bool m_modifiedBefore = false;
};

using Log = std::vector<std::string>;

inline void RunAll(ScriptHost& host, int start, bool confirm, const std::string& find = "needle",
                   const std::string& with = "pin") {
    FindReplaceState state;
    ReplaceInAllFiles(start, confirm, {find, with, true, false, false}, state, host);
}

// A list of files in one directory, each holding "needle" unless said otherwise, the start
// file open in the editor.
struct Listed {
    TempTree Tree;
    ScriptHost Host;

    using Files = std::vector<std::pair<std::string, std::string>>;
    Listed(std::initializer_list<Files::value_type> files, int start = 0)
        : Listed(Files(files), start) {}
    explicit Listed(const Files& files, int start = 0) {
        for (const auto& [name, content] : files) Host.List(Tree.Write(name, content));
        Host.Open(start);
    }
    std::string Content(int index) const { return ReadWholeFile(Host.PathOf(index)); }
    std::vector<std::string> Leftovers() const {
        std::vector<std::string> all = TempFilesIn(Tree.Root());
        for (const auto& entry : fs::recursive_directory_iterator(Tree.Root()))
            if (entry.is_directory())
                for (const std::string& t : TempFilesIn(entry.path().string())) all.push_back(t);
        return all;
    }
    // The editor shows the start file: marked modified exactly when that is not what is on disk.
    void ExpectEditorTrue(int start = 0) {
        EXPECT_EQ(Host.Modified, Host.EditorText() != Content(start)) << Host.EditorText();
        if (!Host.Modified) {
            EXPECT_EQ(DiskFileChanged(Host.PathOf(start), Host.Identity), 0);
        }
        for (const FoundFileRecord& r : Host.Records) EXPECT_TRUE(r.TempName.empty());
    }
};

inline std::vector<std::pair<std::string, std::string>> Files(int count) {
    std::vector<std::pair<std::string, std::string>> files;
    for (int i = 0; i < count; ++i)
        files.push_back(
            {"f" + std::to_string(i) + ".txt", "line " + std::to_string(i) + " needle\n"});
    return files;
}

inline std::string Replaced(int i) {
    return "line " + std::to_string(i) + " pin\n";
}

inline const std::string kSaveAll = "Save all files?";
inline const std::string kReadError = "Disk read error";

inline std::string SaveQuestion(const std::string& name) {
    return "Replace completed in " + name + "!\t\nSave " + name + "?";
}

}  // namespace replace_script
