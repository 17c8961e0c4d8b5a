// Desktop entries: finding one, reading its Exec line, and the argument list that opens a file
// in it, where a file name must stay one argument whatever it holds.
#include "platform/desktopentry.h"

#include <gtest/gtest.h>

#include "support/env_scope.h"
#include "support/temp_tree.h"

namespace {

using Args = std::vector<std::string>;

}  // namespace

TEST(DesktopEntry, ExecArguments) {
    const std::string file = "/tmp/it's \"a\" $HOME `x` \\ %f;rm -rf.txt";
    struct Case {
        const char* Exec;
        Args Expected;
    };
    const Case cases[] = {
        {"gedit %U", {"gedit", file}},
        {"vim", {"vim", file}},
        {"  kate  -b  %f  ", {"kate", "-b", file}},
        {"foo \"a b\" %F", {"foo", "a b", file}},
        {"foo \"say \\\"hi\\\" \\$x \\`y\\` \\\\\" %u", {"foo", "say \"hi\" $x `y` \\", file}},
        {"prog --file=%f --name=%c %i %k", {"prog", "--file=" + file, "--name="}},
        {"env LANG=C prog 100%% %f", {"env", "LANG=C", "prog", "100%", file}},
        {"foo \"unfinished %f", {}},
        {"%i", {}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ExecArguments(c.Exec, file), c.Expected) << c.Exec;
}

TEST(DesktopEntry, FindAndRead) {
    TempTree tree;
    tree.Write("home/applications/ed.desktop",
               "[Desktop Action New]\nExec=wrong\n[Desktop Entry]\nName=Ed\n"
               "Exec = ed\\s--flag \"two\\\\\\\\words\" %f\nExec=second\nTerminal=false\n"
               "[Other]\nTerminal=true\n");
    tree.Write("sys/applications/ed.desktop", "[Desktop Entry]\nExec=system-ed %f\n");
    tree.Write("sys/applications/term.desktop", "[Desktop Entry]\nExec=vi %f\nTerminal=true\n");
    tree.Write("sys/applications/none.desktop", "[Desktop Entry]\nName=None\n");
    const std::string dirs = tree.Path("missing") + ":" + tree.Path("sys");

    const std::string ed = FindDesktopEntry("ed.desktop", tree.Path("home"), dirs);
    EXPECT_EQ(ed, tree.Path("home/applications/ed.desktop"));
    EXPECT_EQ(FindDesktopEntry("ed.desktop", "", dirs), tree.Path("sys/applications/ed.desktop"));
    for (const char* bad : {"ed", "../sys/applications/ed.desktop", ".desktop", "gone.desktop"})
        EXPECT_EQ(FindDesktopEntry(bad, tree.Path("home"), dirs), "") << bad;

    DesktopEntry entry;
    ASSERT_EQ(ReadDesktopEntry(ed, entry), 1);
    EXPECT_EQ(entry.Exec, "ed --flag \"two\\\\words\" %f");
    EXPECT_FALSE(entry.Terminal);
    EXPECT_EQ(ExecArguments(entry.Exec, "/a b"), (Args{"ed", "--flag", "two\\words", "/a b"}));
    ASSERT_EQ(ReadDesktopEntry(tree.Path("sys/applications/term.desktop"), entry), 1);
    EXPECT_TRUE(entry.Terminal);
    EXPECT_EQ(ReadDesktopEntry(tree.Path("sys/applications/none.desktop"), entry), 0);
    EXPECT_EQ(ReadDesktopEntry(tree.Path("nothing.desktop"), entry), 0);
}

TEST(DesktopEntry, ViewerArguments) {
    TempTree tree;
    tree.Write("share/applications/ed.desktop", "[Desktop Entry]\nExec=ed -n %f\n");
    tree.Write("share/applications/term.desktop", "[Desktop Entry]\nExec=vi %f\nTerminal=true\n");
    EnvScope home("XDG_DATA_HOME", tree.Path("home").c_str());
    EnvScope dirs("XDG_DATA_DIRS", tree.Path("share").c_str());
    const std::string file = "/d/a b.txt";
    struct Case {
        const char* Program;
        const char* TextEditor;
        Args Expected;
    };
    const Case cases[] = {
        {"ed.desktop", "", {"ed", "-n", file}},
        {"term.desktop", "", {"xdg-open", file}},
        {"gone.desktop", "ed.desktop", {}},
        {"NotePad.EXE", "ed.desktop", {"ed", "-n", file}},
        {"notepad.exe", "", {"xdg-open", file}},
        {"notepad.exe", "gone.desktop", {"xdg-open", file}},
        {"/opt/My Editor/bin/edit --wait", "", {"/opt/My Editor/bin/edit --wait", file}},
        {"", "ed.desktop", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewerArguments(c.Program, file, c.TextEditor), c.Expected) << c.Program;
}
