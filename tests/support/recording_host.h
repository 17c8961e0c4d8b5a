// A search host for tests: records every message and status, answers questions from a script,
// and stops the run after a given number of polls.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "filelist/listline.h"
#include "search/host.h"

class RecordingHost : public SearchHost {
  public:
    struct LevelAnswer {
        int Limit = 0;  // -1 for Cancel
        bool UseForRest = false;
    };

    bool PollAbort() override { return AbortAfterPolls >= 0 && ++Polls > AbortAfterPolls; }
    // Asked while a scan or a wait takes long: counted apart, so that where a run stops by
    // PollAbort does not depend on how long its scans take.
    bool StopRequested() override {
        ++StopQuestions;
        return StopDuringScans;
    }
    void ShowStatus(const std::string& text) override { Statuses.push_back(text); }
    const WidthMeasure* StatusMeasure() const override { return Measure; }
    void ReportError(const std::string& text) override { Messages.push_back(text); }
    void ShowMessage(const std::string& text, BoxIcon) override { Messages.push_back(text); }
    void Beep() override { ++Beeps; }
    int AskSubDirectoryLevel(int, unsigned, bool& useForRest) override {
        ++LevelQuestions;
        LevelAnswer answer = LevelAnswers.empty() ? LevelAnswer{} : LevelAnswers.front();
        if (!LevelAnswers.empty()) LevelAnswers.pop_front();
        useForRest = answer.UseForRest;
        return answer.Limit;
    }
    bool AskContinueAfterBadPath(const std::string& text) override {
        Messages.push_back(text);
        return ContinueAfterBadPath;
    }
    void ShowFindResults(const SearchCounters& results) override {
        Results = results;
        ++FindResultsShown;
    }

    int AbortAfterPolls = -1;
    int Polls = 0;
    bool StopDuringScans = false;
    int StopQuestions = 0;
    int Beeps = 0;
    int LevelQuestions = 0;
    int FindResultsShown = 0;
    bool ContinueAfterBadPath = true;
    std::deque<LevelAnswer> LevelAnswers;
    std::vector<std::string> Messages;
    std::vector<std::string> Statuses;
    SearchCounters Results;
    const WidthMeasure* Measure = nullptr;
};

// A File Info List that keeps its lines and records.
class RecordingList : public FileInfoList {
  public:
    bool AddLine(const std::string& line, const FoundFileRecord& record,
                 RecordHandle handle) override {
        if (RefuseAfter >= 0 && static_cast<int>(Lines.size()) >= RefuseAfter) return false;
        Lines.push_back(line);
        Records.push_back(&record);
        Handles.push_back(handle);
        return true;
    }
    void Clear() override {
        Lines.clear();
        Records.clear();
        Handles.clear();
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const FoundFileRecord* record : Records)
            names.push_back(record->Directory + "/" + record->FileName);
        return names;
    }
    int RefuseAfter = -1;
    std::vector<std::string> Lines;
    std::vector<const FoundFileRecord*> Records;  // valid while the table keeps them
    std::vector<RecordHandle> Handles;
};

// Measures one unit per character.
class CharMeasure : public WidthMeasure {
  public:
    explicit CharMeasure(int width) : m_width(width) {}
    int TextWidth(const std::string& text) const override { return static_cast<int>(text.size()); }
    int AvailableWidth() const override { return m_width; }
    int AverageCharWidth() const override { return 1; }

  private:
    int m_width;
};
