// vaskor.ini: defaults, the read and range rules of each key, the written forms and their
// order, and round trips that must give back the file unchanged.
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "support/env_scope.h"
#include "support/child_process.h"
#include "support/temp_tree.h"

namespace {

// The tree is a local of this call, so the returned record must hold everything a check needs; no
// check can go back to the file.
Settings ReadFrom(const std::string& text) {
    TempTree tree;
    return ReadSettings(tree.Write("vaskor.ini", text));
}

// Every key in the order of writing, with values other than the defaults, and lines of the
// user's own that a save must keep.
const char kPrepared[] =
    "; my settings\r\n"
    "[Find]\r\n"
    "Directory=/home/ann/Docs\r\n"
    "FilePattern=*.c *.h\r\n"
    "Case=1\r\n"
    "Word=0\r\n"
    "Regular=1\r\n"
    "Sub-Directory=2,5\r\n"
    "\r\n"
    "[Options]\r\n"
    "LoadClipboard=1\r\n"
    "Save=1\r\n"
    "SortMode=3\r\n"
    "SortOrder=-1\r\n"
    "SortDir=1\r\n"
    "Editor=3,c:\\tools\\myedit.exe\r\n"
    "EditorQuery=2\r\n"
    "EnableExcludeFiles=1\r\n"
    "ReviewChanges=1\r\n"
    "MaxFiles=5000\r\n"
    "WindowSize=50,60,700,500\r\n"
    "Unknown=kept\r\n"
    "\r\n"
    "[FileView]\r\n"
    "WindowSize=1234,2345,3456,4567\r\n"
    "FontName=DejaVu Sans Mono\r\n"
    "FontStyle=Bold\r\n"
    "FontSize=12\r\n"
    "Tabs=8\r\n";

}  // namespace

// Neither the file nor its directory "none" is written first, so every value below comes from the
// defaults alone. The comparison with Settings{} at the end also covers fields that have no line
// of their own here.
TEST(Settings, NoFileGivesEveryDefault) {
    TempTree tree;
    Settings s = ReadSettings(tree.Path("none/vaskor.ini"));
    EXPECT_EQ(s.Directory, "");
    EXPECT_EQ(s.FilePattern, "*.txt");
    EXPECT_EQ(s.TextOptions, 0);
    EXPECT_EQ(s.DepthMode, DepthNone);
    EXPECT_EQ(s.DepthLevel, 0u);
    EXPECT_EQ(s.Sort.SortMode, 0);
    EXPECT_EQ(s.Sort.SortOrder, 1);
    EXPECT_EQ(s.Sort.SortDir, 0);
    EXPECT_EQ(s.ViewerChoice, ids::CtlViewerInternal);
    EXPECT_EQ(s.EditorProgram, "");
    EXPECT_EQ(s.AskPolicy, ids::CtlAskEveryTime);
    EXPECT_FALSE(s.ExcludeEnabled);
    EXPECT_EQ(s.MaxFiles, 1000);
    EXPECT_EQ(s.MainWindowSize, (WindowRect{0, 0, 0, 0}));
    EXPECT_EQ(s.WindowSize, (WindowRect{0, 0, 0, 0}));  // FileView's first size
    EXPECT_EQ(s.FontName, "Courier");
    EXPECT_EQ(s.FontWeight, FontWeightRegular);
    EXPECT_EQ(s.FontSize, 10);
    EXPECT_EQ(s.TabLength, 4);
    EXPECT_EQ(s, Settings{});  // the record's defaults and the table's agree
}

// Each case is a tiny file and a check of the fields it is about. Keys left out of the text keep
// their defaults, so a check names only what its own lines should change.
TEST(Settings, ReadRulesAndRanges) {
    struct Case {
        const char* Text;
        // A function rather than an expected record, since each case looks at different fields.
        std::function<void(const Settings&)> Check;
    };
    const Case cases[] = {
        // The Default File Type box holds 12 characters: more is cut as typing it would be.
        {"[Find]\nFilePattern=*.abcdefghijklmnop\n",
         [](const Settings& s) { EXPECT_EQ(s.FilePattern, "*.abcdefghij"); }},
        {"[Find]\nFilePattern=*."
         "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
         "\n",
         [](const Settings& s) {
             // The cut counts characters, not bytes: "*." and eleven two-byte letters make 13
             // characters, and the 12 kept take 22 bytes. A cut at 12 bytes would leave only five
             // of the letters.
             EXPECT_EQ(s.FilePattern,
                       "*."
                       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"
                       "\xC3\xA9");
         }},
        {"[Find]\nSub-Directory=2,5\n",
         [](const Settings& s) {
             // One key fills two fields: the number before the comma is the mode, the one after it
             // the level.
             EXPECT_EQ(s.DepthMode, 2);
             EXPECT_EQ(s.DepthLevel, 5u);
         }},
        {"[Find]\nSub-Directory=7,5\n",
         [](const Settings& s) {
             // The two numbers are judged apart: mode 7 is out of range and falls back to 0, while
             // level 5 is kept.
             EXPECT_EQ(s.DepthMode, 0);
             EXPECT_EQ(s.DepthLevel, 5u);
         }},
        {"[Find]\nSub-Directory=1\n",
         [](const Settings& s) {
             // Without a second number the level is 0, and the mode still counts.
             EXPECT_EQ(s.DepthMode, 1);
             EXPECT_EQ(s.DepthLevel, 0u);
         }},
        {"[Find]\nCase=2\nWord=0\nRegular=-1\n",
         [](const Settings& s) { EXPECT_EQ(s.TextOptions, TextCase | TextRegular); }},
        {"[FileView]\nFontSize=72\nTabs=20\n",
         [](const Settings& s) {
             // A number above the range gives the default, not the nearest limit: 72 becomes 10
             // and 20 becomes 4.
             EXPECT_EQ(s.FontSize, 10);
             EXPECT_EQ(s.TabLength, 4);
         }},
        {"[FileView]\nFontSize=-3\nTabs=0\n",
         [](const Settings& s) {
             // Zero is a valid tab length and must not be taken for a missing value, while a
             // negative font size gives the default.
             EXPECT_EQ(s.FontSize, 10);
             EXPECT_EQ(s.TabLength, 0);
         }},
        {"[Options]\nSortMode=4\nSortOrder=-1\nSortDir=5\n",
         [](const Settings& s) {
             // The three keys have different rules: mode 4 is out of range and gives 0, order -1
             // is valid, and 5 for SortDir counts as switched on and is stored as 1.
             EXPECT_EQ(s.Sort.SortMode, 0);
             EXPECT_EQ(s.Sort.SortOrder, -1);
             EXPECT_EQ(s.Sort.SortDir, 1);
         }},
        {"[Options]\nSortOrder=0\n", [](const Settings& s) { EXPECT_EQ(s.Sort.SortOrder, 0); }},
        {"[Options]\nEditor=3,c:\\tools\\myedit.exe\nEditorQuery=1\n",
         [](const Settings& s) {
             // The value splits at its first comma into the viewer's number and the program, whose
             // backslashes stay as they are.
             EXPECT_EQ(s.ViewerChoice, ids::CtlViewerOther);
             EXPECT_EQ(s.EditorProgram, "c:\\tools\\myedit.exe");
             EXPECT_EQ(s.AskPolicy, ids::CtlAskTooLarge);
         }},
        {"[Options]\nEditor=5\nEditorQuery=3\n",
         [](const Settings& s) {
             // Both numbers are one past the highest accepted, so both fields return to their
             // defaults.
             EXPECT_EQ(s.ViewerChoice, ids::CtlViewerInternal);
             EXPECT_EQ(s.EditorProgram, "");
             EXPECT_EQ(s.AskPolicy, ids::CtlAskEveryTime);
         }},
        // The editor is a command line: spaces and commas belong to it.
        {"[Options]\nEditor=3 ,  code --goto \"%f:%l:%c\", -n\n",
         [](const Settings& s) {
             // Blanks around the first comma are dropped, so "3 " still reads as 3. The quotes,
             // the inner spaces and the later comma reach the program text untouched.
             EXPECT_EQ(s.ViewerChoice, ids::CtlViewerOther);
             EXPECT_EQ(s.EditorProgram, "code --goto \"%f:%l:%c\", -n");
         }},
        // Notepad of a file written on Windows is the desktop's text editor, never a program.
        {"[Options]\nEditor=3,NOTEPAD.EXE\n",
         [](const Settings& s) {
             // The name is matched without regard to case. It changes the choice itself from 3 to
             // the Notepad one and leaves the program empty.
             EXPECT_EQ(s.ViewerChoice, ids::CtlViewerNotepad);
             EXPECT_EQ(s.EditorProgram, "");
         }},
        {"[Options]\nEditor=0,notepad.exe\n",
         [](const Settings& s) {
             // With choice 0 the name does not switch the viewer, but it is still dropped from the
             // program field.
             EXPECT_EQ(s.ViewerChoice, ids::CtlViewerInternal);
             EXPECT_EQ(s.EditorProgram, "");
         }},
        {"[Options]\nMaxFiles=0\n", [](const Settings& s) { EXPECT_EQ(s.MaxFiles, 0); }},
        {"[Options]\nMaxFiles=1000000\n",
         [](const Settings& s) { EXPECT_EQ(s.MaxFiles, 1000000); }},
        {"[Options]\nMaxFiles=1000001\n", [](const Settings& s) { EXPECT_EQ(s.MaxFiles, 1000); }},
        {"[Options]\nMaxFiles=-5\n", [](const Settings& s) { EXPECT_EQ(s.MaxFiles, 1000); }},
        {"[Options]\nEnableExcludeFiles=1\nLoadClipboard=1\nSave=2\n",
         [](const Settings& s) {
             EXPECT_TRUE(s.ExcludeEnabled);
             // These two are held as numbers, so Save=2 stays 2 and is not reduced to a yes or no.
             EXPECT_EQ(s.LoadClipboard, 1);
             EXPECT_EQ(s.Save, 2);
         }},
        {"[Options]\nEnableExcludeFiles=2\nReviewChanges=2\n",
         [](const Settings& s) {
             // Only 1 turns these switches on; a 2 reads as off, unlike Case=2 above, which sets
             // its option.
             EXPECT_FALSE(s.ExcludeEnabled);
             EXPECT_FALSE(s.ReviewChanges);
         }},
        {"[FileView]\nWindowSize=1234, 2345, 3456, 4567\nFontStyle=bOLD\n",
         [](const Settings& s) {
             // Blanks after the commas are allowed, and the style name is matched in any case.
             EXPECT_EQ(s.WindowSize, (WindowRect{1234, 2345, 3456, 4567}));
             EXPECT_EQ(s.FontWeight, FontWeightBold);
         }},
        {"[FileView]\nWindowSize=1,2,3\nFontStyle=Italic\n",
         [](const Settings& s) {
             // A rectangle with three numbers is dropped as a whole, not filled in part, and an
             // unknown style gives the regular weight.
             EXPECT_EQ(s.WindowSize, (WindowRect{0, 0, 0, 0}));
             EXPECT_EQ(s.FontWeight, FontWeightRegular);
         }},
        {"[FileView]\nWindowSize=-20,5,300,200\n",
         [](const Settings& s) {
             // The first number may be negative; the range rules of the other keys do not apply
             // here.
             EXPECT_EQ(s.WindowSize, (WindowRect{-20, 5, 300, 200}));
         }},
        {"[Find]\nDirectory=/Home/Ann/My Docs\nFilePattern=\n",
         [](const Settings& s) {
             EXPECT_EQ(s.Directory, "/Home/Ann/My Docs");  // case kept
             // A key that is present but empty gives an empty pattern. The default "*.txt" is for
             // a key that is absent.
             EXPECT_EQ(s.FilePattern, "");
         }},
    };
    for (const Case& c : cases) {
        // The checks are lambdas that do not know their case, so the trace adds the file's text to
        // a failure.
        SCOPED_TRACE(c.Text);
        c.Check(ReadFrom(c.Text));
    }
}

// The comparison is of the whole text, so the comment line, the unknown key, the CRLF line ends
// and the order of the keys must all survive a save.
TEST(Settings, PreparedFileIsWrittenBackUnchanged) {
    TempTree tree;
    std::string path = tree.Write("vaskor.ini", kPrepared);
    Settings s = ReadSettings(path);
    EXPECT_EQ(s.EditorProgram, "c:\\tools\\myedit.exe");
    EXPECT_EQ(s.Sort.SortOrder, -1);
    // WindowSize stands in two sections: the one in [Options] fills MainWindowSize, the one in
    // [FileView] fills WindowSize. Mixing them up would swap two rectangles in the file.
    EXPECT_EQ(s.MainWindowSize, (WindowRect{50, 60, 700, 500}));
    EXPECT_EQ(s.MaxFiles, 5000);
    ASSERT_EQ(WriteSettings(path, s), 1);
    EXPECT_EQ(ReadWholeFile(path), kPrepared);
}

// The file starts with only three keys in [Options]. The missing keys of that section go after
// them, and the missing sections follow, so [Options] stays ahead of [Find] here.
TEST(Settings, WritesEveryKeyInOrderAndKeepsTheKeysItNeverWrites) {
    TempTree tree;
    std::string path =
        tree.Write("vaskor.ini", "[Options]\nLoadClipboard=1\nSave=1\nEnableExcludeFiles=1\n");
    // The record starts from the defaults, not from the file, so fields not set below are written
    // as defaults, such as FilePattern=*.txt and Tabs=4.
    Settings s;
    s.Directory = "/srv/data";
    s.TextOptions = TextWord;
    s.DepthMode = DepthLevels;
    s.DepthLevel = 3;
    s.Sort = SortOptions{2, -1, 1};
    s.ViewerChoice = ids::CtlViewerOther;
    s.EditorProgram = "gedit -s";
    s.AskPolicy = ids::CtlAskNever;
    // Zero is a real value for this key and must be written as 0, not left out or turned into
    // 1000.
    s.MaxFiles = 0;
    s.FontWeight = FontWeightBold;
    s.LoadClipboard = 0;       // never written: the file keeps 1
    s.ExcludeEnabled = false;  // likewise
    ASSERT_EQ(WriteSettings(path, s), 1);
    EXPECT_EQ(ReadWholeFile(path),
              "[Options]\nLoadClipboard=1\nSave=1\nEnableExcludeFiles=1\n"
              "SortMode=2\nSortOrder=-1\nSortDir=1\nEditor=3,gedit -s\nEditorQuery=2\n"
              "ReviewChanges=0\nMaxFiles=0\nWindowSize=0,0,0,0\n"
              "\n[Find]\nDirectory=/srv/data\nFilePattern=*.txt\nCase=0\nWord=1\nRegular=0\n"
              "Sub-Directory=2,3\n"
              "\n[FileView]\nWindowSize=0,0,0,0\nFontName=Courier\nFontStyle=Bold\n"
              "FontSize=10\nTabs=4\n");
}

// Values are compared instead of text, because a save adds the keys these short files lack.
// Sub-Directory=7,5 is read as mode 0 and level 5, and the second read must find that same pair.
TEST(Settings, SavingWhatWasReadKeepsTheValues) {
    for (const char* text :
         {"[Options]\nSortOrder=-1\n", "[Options]\nEditor=3,c:\\tools\\myedit.exe\n",
          "[Options]\nEditor=3,kate -n --line %l %f\nMaxFiles=250000\n",
          "[Find]\nSub-Directory=7,5\nCase=1\n"}) {
        TempTree tree;
        std::string path = tree.Write("vaskor.ini", text);
        Settings read = ReadSettings(path);
        ASSERT_EQ(WriteSettings(path, read), 1);
        EXPECT_EQ(ReadSettings(path), read) << text;
    }
}

// One save is one replace: a value that cannot be written leaves the whole file as it was.
TEST(Settings, FailedWriteLeavesTheFileAsItWas) {
    TempTree tree;
    std::string path = tree.Write("vaskor.ini", kPrepared);
    Settings s = ReadSettings(path);
    // This change is valid by itself. It must still not reach the file when another value of the
    // same save is refused.
    s.FontSize = 20;
    // A line feed would end the Directory line early and leave "name" as a line of its own, so
    // this value has no written form.
    s.Directory = "/tmp/odd\nname";
    EXPECT_EQ(WriteSettings(path, s), 0);
    EXPECT_EQ(ReadWholeFile(path), kPrepared);
}

// A settings file its user made read-only is left as it is, and the save says it failed.
TEST(Settings, AReadOnlyFileIsNotReplaced) {
    TempTree tree;
    const std::string path = tree.Write("vaskor.ini", kPrepared);
    tree.Chmod("vaskor.ini", 0444);
    Settings s = ReadSettings(path);
    // Renaming a new file over the old one needs write permission on the directory only, so the
    // mode 0444 would not stop such a replace by itself; the save has to heed it.
    s.FontSize = 20;
    EXPECT_EQ(WriteSettings(path, s), 0);
    EXPECT_EQ(ReadWholeFile(path), kPrepared);
    EXPECT_EQ(ModeOf(path), 0444u);
    // Another user's file that this one may not write is refused by the system itself.
    tree.Chmod("", 0777);
    tree.Chmod("vaskor.ini", 0644);
    // The child hands back the result of WriteSettings, so 0 means here that the save was refused;
    // a save that went through would give 1.
    EXPECT_EQ(RunInChild([&] { return WriteSettings(path, s); }, true), 0);
    EXPECT_EQ(ReadWholeFile(path), kPrepared);
}

// A home that is read-only or full: the save reports the failure, and the file stays whole.
// Both need a small tmpfs, which only a privileged process can mount.
TEST(Settings, SaveOnAReadOnlyOrFullFileSystemFailsAndKeepsTheFile) {
    for (const bool full : {false, true}) {
        TempTree tree;
        const std::string dir = tree.Mkdir("home");
        // Declared after the tree, so it is destroyed before the tree that holds its mount point.
        SmallTmpfs home(dir);
        // The skip returns from the test, so a failed mount ends both passes, not just this one.
        if (!home.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
        const std::string path = dir + "/vaskor.ini";
        Settings s = ReadSettings(path);
        // The first save must succeed while there is still room and write access; it makes the
        // file that the later failing save has to leave whole.
        ASSERT_EQ(WriteSettings(path, s), 1);
        const std::string before = ReadWholeFile(path);
        if (full) {
            const std::string filler = dir + "/filler";
            std::FILE* f = std::fopen(filler.c_str(), "wb");
            ASSERT_NE(f, nullptr);
            const std::string block(4096, 'x');
            // The write is in the condition, so the body is empty. A short count is the sign that
            // no room is left.
            while (std::fwrite(block.data(), 1, block.size(), f) == block.size()) {
            }
            std::fclose(f);
        } else {
            ASSERT_TRUE(home.MakeReadOnly());
        }
        // A changed value makes the old and new contents differ, so a save that got partly through
        // would show in the comparison.
        s.FontSize = 20;
        EXPECT_EQ(WriteSettings(path, s), 0) << (full ? "full" : "read-only");
        EXPECT_EQ(ReadWholeFile(path), before);
    }
}

// A settings file that is there but is not read gives the defaults, and a message naming it
// for the window to show; a missing file is no fault.
TEST(Settings, AFileNotReadGivesTheDefaultsAndAMessage) {
    TempTree tree;
    // Opening a FIFO for reading normally waits for a writer, so a reader that did not look at the
    // file's type first could hang here.
    const std::string fifo = tree.Fifo("vaskor.ini");
    Settings s;
    // A value that is no default shows that the record is reset, not left as the caller had it.
    s.FontSize = 33;
    const SettingsRead read = ReadSettingsFile(fifo, s);
    EXPECT_EQ(read.Result, 0);
    EXPECT_EQ(read.Message,
              "Settings not read from " + fifo + ": not a regular file.\nThe defaults are used.");
    EXPECT_EQ(s, Settings{});
    // A missing file counts as success: the result is 1 and there is no message to show.
    const SettingsRead none = ReadSettingsFile(tree.Path("none.ini"), s);
    EXPECT_EQ(none.Result, 1);
    EXPECT_EQ(none.Message, "");
    // Saving is refused as well, so the FIFO is not replaced by a settings file.
    EXPECT_EQ(WriteSettings(fifo, Settings{}), 0);
}

// Two directories, config and vaskor, stand between the tree and the file.
TEST(Settings, FirstSaveCreatesTheDirectory) {
    TempTree tree;
    std::string path = tree.Path("config/vaskor/vaskor.ini");
    ASSERT_EQ(WriteSettings(path, Settings{}), 1);
    EXPECT_EQ(ReadSettings(path), Settings{});
}

TEST(Settings, FileLivesInTheConfigDirectory) {
    EnvScope home("HOME", "/home/ann");
    struct Case {
        const char* Config;
        const char* Expected;
    };
    // Only an absolute XDG_CONFIG_HOME is used, with or without a slash at its end. Unset, empty
    // and relative values all fall back to .config under HOME.
    const Case cases[] = {
        {"/xdg/conf", "/xdg/conf/vaskor/vaskor.ini"},
        {"/xdg/conf/", "/xdg/conf/vaskor/vaskor.ini"},
        {nullptr, "/home/ann/.config/vaskor/vaskor.ini"},
        {"", "/home/ann/.config/vaskor/vaskor.ini"},
        {"relative/conf", "/home/ann/.config/vaskor/vaskor.ini"},
    };
    for (const Case& c : cases) {
        EnvScope config("XDG_CONFIG_HOME", c.Config);
        // Config is null for the unset case, and a null pointer must not be streamed as text.
        EXPECT_EQ(SettingsFilePath(), c.Expected) << (c.Config ? c.Config : "unset");
    }
}
