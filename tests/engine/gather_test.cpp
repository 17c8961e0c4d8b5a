// The checks of the typed criteria: each message, its form and the control that gets the focus.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/paths.h"
#include "search/gather.h"
#include "support/recording_host.h"
#include "support/temp_tree.h"
#include "vaskor_ids.h"

namespace {

class Gather : public ::testing::Test {
  protected:
    void SetUp() override {
        fields.Directory = tree.Root();
        fields.FileNames = "*.txt";
        session.Display.Host = &host;
        session.Display.List = &list;
    }
    GatherResult Run() { return GatherCriteria(session, fields, intl); }

    TodayOverride today{LocalDate{22, 12, 2026}};
    TempTree tree;
    IntlSettings intl;
    CriteriaFields fields;
    RecordingHost host;
    RecordingList list;
    SearchSession session;
};

TEST_F(Gather, AcceptsAndEntersTheDirectory) {
    tree.Mkdir("sub");
    const std::string processDirectory = CurrentDirectory();
    fields.Directory = tree.Path("sub/../sub/");
    fields.Case = fields.Regular = true;
    GatherResult result = Run();
    ASSERT_TRUE(result.Ok) << result.Message;
    EXPECT_EQ(session.Criteria.SearchDirectory, tree.Path("sub"));
    EXPECT_EQ(session.CurrentDirectory, tree.Path("sub"));
    EXPECT_EQ(CurrentDirectory(), processDirectory);  // the session's, not the process's
    EXPECT_EQ(result.FirstDirectory, tree.Path("sub"));
    EXPECT_EQ(result.FirstPattern, "*.txt");
    EXPECT_EQ(session.Criteria.FirstDirectory, tree.Path("sub"));
    EXPECT_EQ(session.Criteria.TextOptions, TextCase | TextRegular);
    EXPECT_EQ(result.Focus, ids::CtlFileInfoList);
    EXPECT_TRUE(result.AddDirectoryHistory && result.AddFileNamesHistory &&
                result.AddSearchTextHistory);
}

// A relative directory starts at the session's current directory, wherever the process is.
TEST_F(Gather, RelativeDirectoryStartsAtTheSessionsDirectory) {
    tree.Mkdir("a/b");
    session.CurrentDirectory = tree.Path("a");
    fields.Directory = "b";
    ASSERT_TRUE(Run().Ok);
    EXPECT_EQ(session.Criteria.SearchDirectory, tree.Path("a/b"));
    fields.Directory = "..";
    ASSERT_TRUE(Run().Ok);
    EXPECT_EQ(session.Criteria.SearchDirectory, tree.Path("a"));
}

TEST_F(Gather, EachCheckHasItsMessageFormAndFocus) {
    struct Case {
        const char* name;
        void (*edit)(CriteriaFields&);
        const char* message;
        MessageForm form;
        int focus;
    } cases[] = {
        {"bad directory", [](CriteriaFields& f) { f.Directory = "/no/such/dir"; },
         "Bad Directory specified '/no/such/dir'", MessageForm::ErrorBox, ids::CtlDirectory},
        {"level",
         [](CriteriaFields& f) {
             f.DepthMode = DepthLevels;
             f.LevelText = "";
         },
         "Sub-directory level error", MessageForm::ErrorBox, ids::CtlLevelField},
        {"level junk",
         [](CriteriaFields& f) {
             f.DepthMode = DepthLevels;
             f.LevelText = "2x";
         },
         "Sub-directory level error", MessageForm::ErrorBox, ids::CtlLevelField},
        {"no names", [](CriteriaFields& f) { f.FileNames = ""; }, "Error: No file name",
         MessageForm::ErrorBox, ids::CtlFileNames},
        {"reversed",
         [](CriteriaFields& f) {
             f.DateFrom = "12/1/26";
             f.DateTo = "1/1/26";
         },
         "Error: Bad Date(s)\t", MessageForm::ErrorBox, 0},
        {"future", [](CriteriaFields& f) { f.DateTo = "1/1/27"; }, "Error: Bad Date(s)\t",
         MessageForm::ErrorBox, 0},
        {"unreadable", [](CriteriaFields& f) { f.DateFrom = "12.1.96"; }, "Error: Bad Date(s)\t",
         MessageForm::ErrorBox, 0},
        {"long text", [](CriteriaFields& f) { f.SearchText = std::string(128, 'x'); },
         "Search text too long!\t", MessageForm::ErrorBox, ids::CtlSearchText},
        {"only separators", [](CriteriaFields& f) { f.FileNames = ", ,  ,"; }, "No file name",
         MessageForm::StopWithBeep, ids::CtlFileNames},
        {"bad first path", [](CriteriaFields& f) { f.FileNames = "nowhere/*.c *.h"; },
         "Bad path nowhere/*.c\n specified!", MessageForm::StopWithBeep, ids::CtlFileNames},
    };
    for (const Case& c : cases) {
        CriteriaFields saved = fields;
        c.edit(fields);
        GatherResult result = Run();
        EXPECT_FALSE(result.Ok) << c.name;
        EXPECT_EQ(result.Message, c.message) << c.name;
        EXPECT_EQ(result.Form, c.form) << c.name;
        EXPECT_EQ(result.Focus, c.focus) << c.name;
        fields = saved;
    }
}

TEST_F(Gather, EarlyFailuresKeepTheListLaterOnesClearIt) {
    list.Lines = {"kept"};
    fields.SearchText = std::string(128, 'x');
    EXPECT_FALSE(Run().ClearedList);
    EXPECT_EQ(list.Lines.size(), 1u);
    fields.SearchText = std::string(127, 'x');
    fields.FileNames = ",";
    GatherResult result = Run();
    EXPECT_TRUE(result.ClearedList);
    EXPECT_TRUE(list.Lines.empty());
}

TEST_F(Gather, LevelBecomesTheDepthLimit) {
    fields.DepthMode = DepthLevels;
    fields.LevelText = " 3 ";
    ASSERT_TRUE(Run().Ok);
    EXPECT_EQ(session.Criteria.DepthLimit, 3);
    EXPECT_EQ(session.Criteria.DepthLevel, 3u);
    fields.DepthMode = DepthAll;
    ASSERT_TRUE(Run().Ok);
    EXPECT_EQ(session.Criteria.DepthLimit, DepthLimitAll);
    EXPECT_EQ(session.Criteria.DepthLevel, 3u);
}

TEST_F(Gather, NoPatternKeepsThePreviousFirstDirectory) {
    ASSERT_TRUE(Run().Ok);
    fields.FileNames = " , ";
    Run();
    EXPECT_EQ(session.Criteria.FirstDirectory, tree.Root());
}

}  // namespace
