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

TEST(DesktopEntry, EditorPositions) {
    const std::string file = "/d/a b;$(x).txt";
    const EditorPosition at{12, 5};
    struct Case {
        const char* Line;
        bool Typed;  // a command the user typed, else an entry's Exec line
        EditorPosition At;
        Args Expected;
    };
    const Case cases[] = {
        // Typed commands: %l and %c are the position, the file stays one argument.
        {"code --goto %f:%l:%c", true, at, {"code", "--goto", file + ":12:5"}},
        {"myed \"+%l\" %f --col=%c", true, at, {"myed", "+12", file, "--col=5"}},
        {"myed -n %l", true, at, {"myed", "-n", "12", file}},
        {"myed %f:%l:%c", true, {}, {"myed", file + ":1:1"}},
        {"myed 100%%", true, at, {"myed", "100%", file}},
        // A bare known editor gets its own arguments; with words of the user's, it does not.
        {"gedit", true, at, {"gedit", "+12:5", file}},
        {"/usr/bin/kate", true, at, {"/usr/bin/kate", "--line", "12", "--column", "5", file}},
        {"codium", true, at, {"codium", "--goto", file + ":12:5"}},
        {"subl", true, at, {"subl", file + ":12:5"}},
        {"mousepad", true, at, {"mousepad", "--line=12", "--column=5", file}},
        {"pluma", true, at, {"pluma", "+12", file}},
        {"gvim", true, at, {"gvim", "+call cursor(12,5)", file}},
        {"nvim-qt", true, at, {"nvim-qt", "--", "+call cursor(12,5)", file}},
        {"gedit", true, {}, {"gedit", file}},
        {"gedit -s", true, at, {"gedit", "-s", file}},
        {"\"unfinished %f", true, at, {}},
        // Entries: a lone file code of a known editor becomes its arguments; %c is the entry's.
        {"gnome-text-editor %U", false, at, {"gnome-text-editor", "+12:5", file}},
        {"kate -b %U", false, at, {"kate", "-b", "--line", "12", "--column", "5", file}},
        {"/usr/share/code/code --unity-launch %F",
         false,
         at,
         {"/usr/share/code/code", "--unity-launch", "--goto", file + ":12:5"}},
        {"emacs --file=%f", false, at, {"emacs", "--file=" + file}},
        {"otherapp %f %c", false, at, {"otherapp", file}},
        {"geany %F", false, {3, 0}, {"geany", "--line=3", "--column=1", file}},
    };
    for (const Case& c : cases) {
        const Args args = c.Typed ? EditorCommandArguments(c.Line, file, c.At)
                                  : ExecArguments(c.Line, file, c.At);
        EXPECT_EQ(args, c.Expected) << c.Line;
    }
}

TEST(DesktopEntry, ViewerArgumentsAndLabels) {
    TempTree tree;
    tree.Write("share/applications/ed.desktop", "[Desktop Entry]\nName=Ed\nExec=ed -n %f\n");
    tree.Write("share/applications/term.desktop", "[Desktop Entry]\nExec=vi %f\nTerminal=true\n");
    tree.Write("share/applications/org.gnome.TextEditor.desktop",
               "[Desktop Entry]\nName=Text Editor\nName[de]=Texteditor\n"
               "Exec=/usr/bin/gnome-text-editor %U\n");
    tree.Write("share/applications/gedit.desktop", "[Desktop Entry]\nName=gedit\nExec=gedit %U\n");
    EnvScope home("XDG_DATA_HOME", tree.Path("home").c_str());
    EnvScope dirs("XDG_DATA_DIRS", tree.Path("share").c_str());
    const std::string file = "/d/a b.txt";
    struct Case {
        const char* Program;
        EditorPosition At;
        Args Expected;
    };
    const Case cases[] = {
        {"ed.desktop", {}, {"ed", "-n", file}},
        {"term.desktop", {4, 2}, {"xdg-open", file}},
        {"gone.desktop", {}, {}},
        {"org.gnome.TextEditor.desktop", {4, 2}, {"/usr/bin/gnome-text-editor", "+4:2", file}},
        {"\"/opt/My Editor/bin/edit\" --wait", {}, {"/opt/My Editor/bin/edit", "--wait", file}},
        {"", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ViewerArguments(c.Program, file, c.At), c.Expected) << c.Program;

    EXPECT_EQ(ApplicationLabel("org.gnome.TextEditor.desktop"), "Text Editor (gnome-text-editor)");
    EXPECT_EQ(ApplicationLabel("gedit.desktop"), "gedit");
    EXPECT_EQ(ApplicationLabel("ed.desktop"), "Ed");  // the program's own name, in other letters
    EXPECT_EQ(ApplicationLabel("gone.desktop"), "");
}
