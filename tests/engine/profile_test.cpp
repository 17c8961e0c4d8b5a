// The profile module: which line a name finds, how values are read as numbers, and writes
// that change one line and keep every other byte of the file.
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>

#include "support/child_process.h"
#include "support/temp_tree.h"

namespace {

const char kSample[] =
    "; Vaskor settings\n"
    "Stray=before any section\n"
    "[Find]\n"
    "  Directory =  /home/ann/docs  \n"
    "CASE=1\n"
    "case=2\n"
    ";Word=1\n"
    "Empty=\n"
    "\tTabbed\t=\tvalue with  inner  spaces\t\n"
    "no equals sign here\n"
    "\n"
    "[ options ]\n"
    "SortOrder=-1\n"
    "[FIND]\n"
    "Regular=1\n"
    "Directory=/second\n";

}  // namespace

TEST(Profile, FindsTheFirstOccurrenceWithoutRegardToCase) {
    TempTree tree;
    std::string path = tree.Write("vaskor.ini", kSample);
    struct Case {
        const char* Section;
        const char* Key;
        const char* Expected;
    };
    const Case cases[] = {
        {"Find", "Directory", "/home/ann/docs"},
        {"find", "DIRECTORY", "/home/ann/docs"},
        {"Find", "Case", "1"},       // the first of two
        {"Find", "Word", "<none>"},  // a comment line is no key
        {"Find", "Empty", ""},       // present and empty is not missing
        {"Find", "Tabbed", "value with  inner  spaces"},
        {"Find", "no equals sign here", "<none>"},
        {"Find", "Regular", "<none>"},   // only in the second [FIND]
        {"Options", "SortOrder", "-1"},  // blanks inside the brackets
        {"Find", "Stray", "<none>"},
        {"", "Stray", "<none>"},
        {"Missing", "Key", "<none>"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPrivateProfileString(c.Section, c.Key, "<none>", path), c.Expected)
            << c.Section << "/" << c.Key;
    EXPECT_EQ(GetPrivateProfileString("Find", "Case", "d", tree.Path("absent.ini")), "d");
}

TEST(Profile, ReadsLeadingDigitsWithASign) {
    struct Case {
        const char* Value;
        int Expected;
    };
    const Case cases[] = {
        {"12", 12},
        {"  -1", -1},
        {"+7", 7},
        {"2,3", 2},
        {"10x", 10},
        {"abc", 0},
        {"-", 0},
        {"0x10", 0},
        {"", 99},
        {"  ", 99},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(ProfileValueToInt(c.Value, 99), c.Expected) << c.Value;

    TempTree tree;
    std::string path = tree.Write("p.ini", "[S]\nA=-1\nB=\n");
    EXPECT_EQ(GetPrivateProfileInt("s", "a", 5, path), -1);
    EXPECT_EQ(GetPrivateProfileInt("S", "B", 5, path), 5);
    EXPECT_EQ(GetPrivateProfileInt("S", "C", 5, path), 5);
}

TEST(Profile, WriteChangesOneLineAndKeepsEveryOtherByte) {
    struct Case {
        const char* Name;
        const char* Before;
        const char* Section;
        const char* Key;
        const char* Value;
        const char* After;
    };
    const Case cases[] = {
        {"value replaced, spelling and spacing kept", "; c\n[Find]\n  case =  1 \n\nx=y\n", "FIND",
         "Case", "0", "; c\n[Find]\n  case =  0\n\nx=y\n"},
        {"first of two keys", "[A]\nk=1\nK=2\n", "a", "k", "3", "[A]\nk=3\nK=2\n"},
        {"first of two sections", "[A]\nk=1\n[a]\nj=2\n", "A", "j", "5",
         "[A]\nk=1\nj=5\n[a]\nj=2\n"},
        {"missing key after the section's last key", "[A]\nk=1\n; about B\n\n[B]\nm=2\n", "A", "n",
         "v", "[A]\nk=1\nn=v\n; about B\n\n[B]\nm=2\n"},
        {"missing key in an empty section", "[A]\n\n[B]\n", "A", "n", "v", "[A]\nn=v\n\n[B]\n"},
        {"missing section at the end", "[A]\nk=1\n", "B", "n", "v", "[A]\nk=1\n\n[B]\nn=v\n"},
        {"missing section after a blank line", "[A]\nk=1\n\n", "B", "n", "v",
         "[A]\nk=1\n\n[B]\nn=v\n"},
        {"no line end at the end", "[A]\nk=1", "A", "n", "v", "[A]\nk=1\nn=v\n"},
        // A carriage return without its line feed ends no line: new lines start on their own.
        {"lone CR at the end", "[A]\nk=1\r", "B", "n", "v", "[A]\nk=1\r\n\n[B]\nn=v\n"},
        {"only a lone CR", "x\r", "B", "n", "v", "x\r\n\n[B]\nn=v\n"},
        {"CR LF kept and used", "[A]\r\nk=1\r\n;x\r\n", "A", "k", "2", "[A]\r\nk=2\r\n;x\r\n"},
        {"CR LF for new lines", "[A]\r\nk=1\r\n", "B", "n", "v",
         "[A]\r\nk=1\r\n\r\n[B]\r\nn=v\r\n"},
        {"empty file", "", "A", "n", "v", "[A]\nn=v\n"},
        {"empty value written", "[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
        {"same value, same bytes", "[A]\nk = 1\n", "A", "k", "1", "[A]\nk = 1\n"},
    };
    for (const Case& c : cases) {
        TempTree tree;
        std::string path = tree.Write("p.ini", c.Before);
        EXPECT_EQ(WritePrivateProfileString(c.Section, c.Key, c.Value, path), 1) << c.Name;
        EXPECT_EQ(ReadWholeFile(path), c.After) << c.Name;
    }
}

TEST(Profile, RefusesLineBreaksAndUnwritableNames) {
    struct Case {
        const char* Section;
        const char* Key;
        std::string Value;
    };
    const Case cases[] = {
        {"A", "k", "two\nlines"}, {"A", "k", "cr\rhere"}, {"A", "k", std::string("a\0b", 3)},
        {"A", "k=j", "v"},        {"A", "", "v"},         {"A", ";k", "v"},
        {"A", "[k", "v"},         {"A]", "k", "v"},       {"", "k", "v"},
        {"A\nB", "k", "v"},
    };
    TempTree tree;
    const std::string before = "[A]\nk=1\n";
    std::string path = tree.Write("p.ini", before);
    for (const Case& c : cases) {
        EXPECT_EQ(WritePrivateProfileString(c.Section, c.Key, c.Value, path), 0) << c.Key;
        EXPECT_EQ(ReadWholeFile(path), before);
    }
    EXPECT_EQ(WritePrivateProfileString("A", "k", "a\nb", tree.Path("new.ini")), 0);
    EXPECT_FALSE(std::filesystem::exists(tree.Path("new.ini")));
}

TEST(Profile, FirstWriteCreatesTheDirectories) {
    TempTree tree;
    std::string path = tree.Path("config/vaskor/vaskor.ini");
    ASSERT_EQ(WritePrivateProfileString("Find", "Case", "1", path), 1);
    EXPECT_EQ(ReadWholeFile(path), "[Find]\nCase=1\n");
    EXPECT_EQ(GetPrivateProfileInt("Find", "Case", 0, path), 1);
}

// A file that exists but cannot be read must not be replaced by a file holding one key.
TEST(Profile, NeverReplacesAFileItCouldNotRead) {
    TempTree tree;
    tree.Mkdir("dir.ini/sub");
    EXPECT_EQ(WritePrivateProfileString("A", "k", "v", tree.Path("dir.ini")), 0);
    EXPECT_TRUE(std::filesystem::is_directory(tree.Path("dir.ini/sub")));

    // Written as an unprivileged user, since root reads the file anyway.
    std::string path = tree.Write("locked.ini", "[A]\nother=keep\n");
    tree.Chmod("", 0777);
    tree.Chmod("locked.ini", 0222);
    EXPECT_EQ(RunInChild([&] { return WritePrivateProfileString("A", "k", "v", path); }, true), 0);
    tree.Chmod("locked.ini", 0600);
    EXPECT_EQ(ReadWholeFile(path), "[A]\nother=keep\n");
}

// Only a regular file of at most 1 MiB is read, opened without blocking: a FIFO would wait for
// a writer for ever, a link to /dev/zero would be read until memory ran out. What is not read
// is never replaced.
TEST(Profile, ReadsOnlyARegularFileOfAtMostOneMebibyte) {
    TempTree tree;
    const std::string line = "[A]\nk=v\n";
    const std::string fits = line + std::string(ProfileSizeLimit - line.size(), ';');
    const std::string large = fits + ";";
    tree.Fifo("fifo.ini");
    tree.Symlink("/dev/zero", "zero.ini");
    tree.Mkdir("dir.ini");
    struct Case {
        std::string Name;
        int Result;
        const char* Refusal;
    } cases[] = {
        {"fifo.ini", 0, "not a regular file"},
        {"zero.ini", 0, "not a regular file"},
        {"dir.ini", 0, "not a regular file"},
        {tree.Write("large.ini", large), 0, "larger than 1 MiB"},
        {tree.Write("fits.ini", fits), 1, ""},
        {"missing.ini", 1, ""},
    };
    for (const Case& c : cases) {
        const std::string path = tree.Path(c.Name.substr(c.Name.rfind('/') + 1));
        Profile profile;
        EXPECT_EQ(profile.Load(path), c.Result) << c.Name;
        EXPECT_EQ(profile.Refusal(), c.Refusal) << c.Name;
        EXPECT_EQ(profile.Get("A", "k", "none"),
                  c.Result && c.Name != "missing.ini" ? "v" : "none");
        if (c.Result == 0) {
            EXPECT_EQ(profile.Save(), 0) << c.Name;
        }
    }
    EXPECT_EQ(ReadWholeFile(tree.Path("large.ini")), large);
}

TEST(Profile, SetsManyKeysAndSavesOnce) {
    TempTree tree;
    std::string path = tree.Write("p.ini", "; mine\n[B]\nx=1\n");
    Profile profile;
    ASSERT_EQ(profile.Load(path), 1);
    EXPECT_EQ(profile.Set("A", "k", "1"), 1);
    EXPECT_EQ(profile.Set("B", "x", "2"), 1);
    EXPECT_EQ(profile.Set("A", "j", "3"), 1);
    EXPECT_EQ(profile.Get("a", "J", ""), "3");
    EXPECT_EQ(ReadWholeFile(path), "; mine\n[B]\nx=1\n");  // nothing written before Save
    ASSERT_EQ(profile.Save(), 1);
    EXPECT_EQ(ReadWholeFile(path), "; mine\n[B]\nx=2\n\n[A]\nk=1\nj=3\n");
}
