// Delete, copy, move and rename on real temporary trees: the destination and target-name
// rules, the questions and messages of a run, names no shell would like, vanished sources,
// full and foreign file systems, a failure injected at every step and a process killed at
// random moments, none of which may lose or cut a file.
#include "fileops/fileops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/filecopy.h"
#include "platform/temprecord.h"
#include "support/env_scope.h"
#include "support/child_process.h"
#include "support/file_faults.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

namespace {

// Answers from a script and records every question and message.
struct ScriptHost : FileOpsHost {
    // Returning false stands for Cancel, and the caller's string is then left untouched. The
    // question is counted and its arguments are kept before that choice, so a cancelled question
    // shows up in the record too.
    bool AskDestination(FileOpKind, const std::vector<std::string>& names, const std::string& cwd,
                        std::string& destination) override {
        ++DestinationQuestions;
        Names = names;
        DestinationCwd = cwd;
        if (!Destination) return false;
        destination = *Destination;
        return true;
    }
    // Scripted answers are used up from the front, one per question, and an empty script answers
    // Yes. A test that sets no answers therefore gets a run that goes ahead, and the length of
    // Confirms still tells how often it was asked.
    ConfirmAnswer AskFileConfirm(FileOpKind, const std::string& text, bool several) override {
        Confirms.push_back(text);
        Several = several;
        if (ConfirmAnswers.empty()) return ConfirmAnswer::Yes;
        const ConfirmAnswer answer = ConfirmAnswers.front();
        ConfirmAnswers.pop_front();
        return answer;
    }
    // One fixed answer serves all overwrite questions of a run and it is Yes by default, so a
    // replaced target does not prove that anything was asked. Tests that care have to look at
    // Overwrites.
    bool AskOverwrite(const std::string& text) override {
        Overwrites.push_back(text);
        return OverwriteYes;
    }
    void ShowFailure(const std::string& text) override { Failures.push_back(text); }
    // The default answer is No, unlike the other questions, so a test in which the trash fails
    // does not delete for good unless it sets PermanentYes.
    bool AskDeletePermanently(const std::string& text) override {
        Permanents.push_back(text);
        return PermanentYes;
    }
    // The call is recorded before the comparison, so the call numbered StopAfter is the first to
    // return false. With StopAfter 2 the first call gives 1 < 2 and goes on, the second gives 2 <
    // 2 and stops.
    bool CopyProgress(const std::string&, std::uint64_t done, std::uint64_t total) override {
        Progress.push_back({done, total});
        return Progress.size() < StopAfter;
    }

    std::optional<std::string> Destination;  // nullopt: Cancel
    std::deque<ConfirmAnswer> ConfirmAnswers;
    bool OverwriteYes = true;
    bool PermanentYes = false;
    std::vector<std::string> Permanents;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> Progress;
    std::size_t StopAfter = SIZE_MAX;  // the progress says stop at this call
    int DestinationQuestions = 0;
    std::vector<std::string> Names;
    std::string DestinationCwd;
    // Overwritten by each confirmation, so it holds what the last one was told, and it stays false
    // when none was asked.
    bool Several = false;
    std::vector<std::string> Confirms, Overwrites, Failures;
};

// A tree with a home trash of its own, and a way to list what is in the trash.
struct Fixture {
    // Tree has to be declared before DataHome: members are initialised in the order of
    // declaration, and DataHome's initialiser already creates a directory in the tree. Destruction
    // runs the other way, so the scope ends while the tree still exists.
    TempTree Tree;
    DataHomeScope DataHome{Tree.Mkdir("data")};

    // A trash that was never created gives an empty list rather than an error. The names are
    // sorted because a directory iterator promises no order, which lets tests compare the whole
    // list.
    std::vector<std::string> Trashed() const {
        std::vector<std::string> names;
        const std::string files = Tree.Path("data/Trash/files");
        if (fs::exists(files))
            for (const auto& entry : fs::directory_iterator(files))
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// A directory on another file system than the tree's: a tmpfs mounted in the tree, else one
// under /dev/shm where that is another file system; Dir is "" when there is neither.
struct OtherFileSystem {
    // Mount is initialised before the body runs, so its outcome can choose the directory. When it
    // fails, the plain directory "other" stays in the tree but is not offered, since it would be
    // on the tree's own file system.
    explicit OtherFileSystem(Fixture& f) : Mount(f.Tree.Mkdir("other")) {
        if (Mount.Mounted()) {
            Dir = f.Tree.Path("other");
            return;
        }
        // mkdtemp writes the final name over the X characters, so this must be a writable array
        // and not a pointer to a literal. The file systems are compared first, so no directory is
        // created when /dev/shm would be of no use.
        char shm[] = "/dev/shm/vaskor-test-XXXXXX";
        if (OnDifferentFileSystems(f.Tree.Root(), "/dev/shm") && ::mkdtemp(shm)) Dir = shm;
    }
    // Only the directory under /dev/shm is removed here, because it lies outside the tree. Tests
    // declare this object after their Fixture, so it is destroyed before the tree it was built in.
    ~OtherFileSystem() {
        if (!Mount.Mounted() && !Dir.empty()) fs::remove_all(Dir);
    }
    ScratchMount Mount;
    std::string Dir;
};

// Splits at the last slash, directory first and name second, in the order of FileOpEntry's fields:
// "/t/src/a.txt" becomes "/t/src" and "a.txt".
FileOpEntry EntryOf(const std::string& path) {
    return {fs::path(path).parent_path().string(), fs::path(path).filename().string()};
}

// The bytes repeat with a period of 23, which divides no power of two, so a block written at the
// wrong offset changes the content: 4096 % 23 is 2, a shift of two letters. Seeds such as 'p' and
// 'v' also run past 127, which brings in bytes outside ASCII.
std::string Pattern(std::size_t size, char seed) {
    std::string text(size, ' ');
    for (std::size_t i = 0; i < size; ++i) text[i] = static_cast<char>(seed + i % 23);
    return text;
}

}  // namespace

// Relative destinations start from "/c", and backslashes count as separators. Only the last
// extension is taken over, so "sub\x" with "a.tar.gz" gives "/c/sub/x.gz". A leading dot starts no
// extension: ".profile" has none to give, and "/d/.hidden" has none of its own, so it gets ".txt".
TEST(TargetPath, TakesTheSourcesNameOrExtensionWhereTheDestinationHasNone) {
    // Building a std::string from a null pointer is undefined, so an unset HOME is turned into an
    // empty string first. The "~/n" row then expects "/n.txt".
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    struct Case {
        const char* Destination;
        const char* Source;
        std::string Expected;
    } cases[] = {
        {"/d/new", "a.txt", "/d/new.txt"},
        {"/d/new.md", "a.txt", "/d/new.md"},
        {"/d/dir/", "a.txt", "/d/dir/a.txt"},
        {"new", "a.txt", "/c/new.txt"},
        {"sub\\x", "a.tar.gz", "/c/sub/x.gz"},
        {"../up/", "a.txt", "/up/a.txt"},
        {"/d/my dir/new file", "a.txt", "/d/my dir/new file.txt"},
        {"/d/n", ".profile", "/d/n"},
        {"/d/n", "Makefile", "/d/n"},
        {"/d/.hidden", "a.txt", "/d/.hidden.txt"},
        {"~/n", "a.txt", home + "/n.txt"},
        {"/d/N", "A.TXT", "/d/N.TXT"},  // case is kept, never changed
    };
    for (const Case& c : cases)
        EXPECT_EQ(TargetPath(c.Destination, c.Source, "/c"), c.Expected) << c.Destination;
}

// Three outcomes: 1 with the destination to use, 0 for blank input with neither destination nor
// message, and -1 with a message. Several files are refused only when the name exists and is no
// directory; "missing name" passes with 1 even for several.
TEST(CheckDestination, DirectoriesGetASlashAndSeveralFilesNeedADirectory) {
    TempTree tree;
    tree.Mkdir("dir");
    tree.Write("file.txt", "x");
    struct Case {
        const char* Typed;
        bool Several;
        int Result;
        std::string Destination;
        std::string Message;
    } cases[] = {
        {"dir", true, 1, "dir/", ""},
        {"  dir/  ", true, 1, "dir/", ""},
        {tree.Root().c_str(), true, 1, tree.Root() + "/", ""},
        {"file.txt", true, -1, "", "Destination must be a legal directory!"},
        {"file.txt", false, 1, "file.txt", ""},
        {"missing name", true, 1, "missing name", ""},
        {"   ", false, 0, "", ""},
        {"", false, 0, "", ""},
    };
    for (const Case& c : cases) {
        // The typed text is resolved against the tree's root, yet the returned destination keeps
        // its relative form: "  dir/  " comes back as "dir/", without the root in front and
        // without a second slash.
        const DestinationCheck check = CheckDestination(c.Typed, tree.Root(), c.Several);
        EXPECT_EQ(check.Result, c.Result) << c.Typed;
        EXPECT_EQ(check.Destination, c.Destination) << c.Typed;
        EXPECT_EQ(check.Message, c.Message) << c.Typed;
    }
}

TEST(CopyFiles, AllToADirectoryTypedWithoutASlash) {
    Fixture f;
    const std::string a = f.Tree.Write("src/a.txt", "alpha"), b = f.Tree.Write("src/sub/b.c", "");
    f.Tree.Mkdir("out");
    ScriptHost host;
    host.Destination = "  out ";
    const FileOpRun run =
        RunFileOperation(FileOpKind::Copy, {EntryOf(a), EntryOf(b)}, false, f.Tree.Root(), host);
    // Removed has one flag per entry and says which sources are gone from their place. A copy
    // leaves its sources, so a successful copy gives false for both.
    EXPECT_EQ(run.Removed, (std::vector<bool>{false, false}));
    EXPECT_EQ(ReadWholeFile(f.Tree.Path("out/a.txt")), "alpha");
    // The source b.c is empty, and reading a missing file also yields an empty string in these
    // tests, so comparing contents could not tell a copied file from an absent one. Existence is
    // asked for instead.
    EXPECT_TRUE(fs::exists(f.Tree.Path("out/b.c")));
    EXPECT_EQ(ReadWholeFile(a), "alpha");
    EXPECT_EQ(host.Names, (std::vector<std::string>{"a.txt", "b.c"}));
    EXPECT_EQ(host.DestinationCwd, f.Tree.Root());
    // Two files, one question: the destination is asked for once per run, not once per file.
    EXPECT_EQ(host.DestinationQuestions, 1);
    EXPECT_TRUE(host.Failures.empty());
    EXPECT_TRUE(TempFilesIn(f.Tree.Path("out")).empty());
}

TEST(CopyFiles, AnEntryWithoutAFileIsPassedOver) {
    Fixture f;
    const std::string a = f.Tree.Write("a.txt", "alpha");
    f.Tree.Mkdir("out");
    ScriptHost host;
    host.Destination = "out";
    const FileOpRun run =
        RunFileOperation(FileOpKind::Move, {FileOpEntry{}, EntryOf(a)}, true, f.Tree.Root(), host);
    // The passed-over entry keeps its place in the result, so the flags still line up with the
    // entries by index: slot 0 stays false and slot 1 reports a.txt.
    EXPECT_EQ(run.Removed, (std::vector<bool>{false, true}));
    // Confirmation was asked for and there are two entries, but the empty one must not cost the
    // user a question.
    EXPECT_EQ(host.Confirms.size(), 1u);
    EXPECT_EQ(ReadWholeFile(f.Tree.Path("out/a.txt")), "alpha");
    EXPECT_EQ(RunFileOperation(FileOpKind::Delete, {FileOpEntry{}}, false, "/", host).Removed,
              std::vector<bool>{false});
}

TEST(CopyFiles, OneFileToANameThatDoesNotExistTakesItsExtension) {
    Fixture f;
    const std::string a = f.Tree.Write("a.txt", "alpha");
    ScriptHost host;
    host.Destination = f.Tree.Path("new");
    RunFileOperation(FileOpKind::Copy, {EntryOf(a)}, true, "/", host);
    // The question shows the final target, with the extension already added: "new" was typed and
    // "new.txt" is asked about. The user thus agrees to the name that is really written.
    EXPECT_EQ(host.Confirms, (std::vector<std::string>{"Copy " + a + "\n\t to\n " +
                                                       f.Tree.Path("new.txt") + "?"}));
    EXPECT_FALSE(host.Several);
    EXPECT_EQ(ReadWholeFile(f.Tree.Path("new.txt")), "alpha");
}

TEST(CopyFiles, SeveralFilesToAPlainFileAreRefused) {
    Fixture f;
    const std::string a = f.Tree.Write("a.txt", "alpha"), b = f.Tree.Write("b.txt", "beta");
    const std::string plain = f.Tree.Write("plain.txt", "plain");
    ScriptHost host;
    host.Destination = plain;
    // Confirmation is switched on here, so the empty Confirms checked below shows that the
    // destination is refused before the first per-file question.
    RunFileOperation(FileOpKind::Copy, {EntryOf(a), EntryOf(b)}, true, f.Tree.Root(), host);
    EXPECT_EQ(host.Failures, (std::vector<std::string>{"Destination must be a legal directory!"}));
    EXPECT_TRUE(host.Confirms.empty());
    EXPECT_EQ(ReadWholeFile(plain), "plain");
}

TEST(CopyFiles, CancelOrAnEmptyDestinationEndTheCommand) {
    Fixture f;
    const std::string a = f.Tree.Write("a.txt", "alpha");
    for (std::optional<std::string> answer :
         {std::optional<std::string>(), std::optional<std::string>("  ")}) {
        ScriptHost host;
        host.Destination = answer;
        // The file is listed twice so that a run which asked again for the second entry would be
        // noticed: one question ends the whole command, whether the answer was Cancel or only
        // blanks.
        RunFileOperation(FileOpKind::Move, {EntryOf(a), EntryOf(a)}, true, f.Tree.Root(), host);
        EXPECT_EQ(host.DestinationQuestions, 1);
        EXPECT_TRUE(host.Confirms.empty() && host.Failures.empty());
    }
    EXPECT_EQ(ReadWholeFile(a), "alpha");
}

TEST(CopyOneFile, OverwritesALongerFileOnlyAfterYes) {
    for (bool yes : {false, true}) {
        Fixture f;
        const std::string source = f.Tree.Write("a.txt", "short");
        // The old content is longer than the new one on purpose. Writing over it without cutting
        // it would leave "short" followed by the old tail, and the comparison below would show
        // that.
        const std::string target = f.Tree.Write("out/a.txt", "a much longer old content");
        ScriptHost host;
        host.OverwriteYes = yes;
        const FileOpResult result = CopyOneFile(source, target, host);
        EXPECT_EQ(host.Overwrites,
                  (std::vector<std::string>{"File " + target + "\n already exists!\n Overwrite?"}));
        // A declined overwrite gives 0, not -1: nothing was done, but nothing failed either.
        EXPECT_EQ(result.Result, yes ? 1 : 0);
        EXPECT_EQ(ReadWholeFile(target), yes ? "short" : "a much longer old content");
        EXPECT_TRUE(TempFilesIn(f.Tree.Path("out")).empty());
    }
}

TEST(CopyOneFile, KeepsThePermissionBitsLessTheUmaskAndTheModificationTime) {
    // The expected mode is the source's nine permission bits with the umask's bits taken out. 0777
    // under 027 gives 0750, and 04755 under 022 gives 0755, because the set-user-ID bit is not
    // carried over.
    struct Case {
        unsigned Mode;
        mode_t Umask;
        unsigned Expected;
    } cases[] = {{0754, 022, 0754}, {0777, 027, 0750}, {0600, 022, 0600}, {04755, 022, 0755}};
    for (const Case& c : cases) {
        Fixture f;
        const std::string source = f.Tree.Write("a.sh", "#!/bin/sh\n");
        f.Tree.Chmod("a.sh", c.Mode);
        f.Tree.SetTime("a.sh", 2001, 5, 6);
        // Set only after the source has its mode and time, so the umask bears on the copy alone.
        // It is declared after the fixture and therefore undone before the tree goes away.
        UmaskScope mask(c.Umask);
        ScriptHost host;
        ASSERT_EQ(CopyOneFile(source, f.Tree.Path("b.sh"), host).Result, 1);
        EXPECT_EQ(ModeOf(f.Tree.Path("b.sh")), c.Expected) << std::oct << c.Mode;
        EXPECT_EQ(fs::last_write_time(f.Tree.Path("b.sh")), fs::last_write_time(source));
    }
}

TEST(CopyOneFile, TheSameFileByAnotherPathCopiesNothing) {
    Fixture f;
    const std::string a = f.Tree.Write("dir/a.txt", "alpha");
    fs::create_hard_link(a, f.Tree.Path("hard.txt"));
    const std::string link = f.Tree.Symlink(a, "link.txt");
    // None of these spellings equals the source's path as text, yet each leads to the same inode:
    // through a dot component, a symbolic link and a hard link. The comparison has to be by file
    // identity, as comparing paths would miss all three.
    for (const std::string& target : {f.Tree.Path("dir/./a.txt"), link, f.Tree.Path("hard.txt")}) {
        ScriptHost host;
        EXPECT_EQ(CopyOneFile(a, target, host).Result, 0) << target;
        EXPECT_EQ(MoveOneFile(a, target, host).Result, 0) << target;
        // Copy and move share this host, so the check covers both: the same file is noticed before
        // any overwrite question, and it ends with 0 and no message.
        EXPECT_TRUE(host.Overwrites.empty() && host.Failures.empty());
        EXPECT_EQ(ReadWholeFile(a), "alpha");
    }
    EXPECT_TRUE(fs::is_symlink(link));
}

// A link in the destination is a name like others: Copy and Move, on one file system and
// across two, replace the link itself after a question that says so, never the file the link
// points to, which the user never named.
TEST(CopyAndMove, ReplaceALinkAtTheTargetNeverItsFile) {
    Fixture f;
    const std::string other = f.Tree.Mkdir("other");
    ScratchMount mount(other, "size=1m");
    for (const bool across : {false, true}) {
        // Only the half that needs a second file system is passed over. The rounds within one file
        // system have already run by then, so their result still counts.
        if (across && !mount.Mounted()) continue;  // no second file system here
        for (const FileOpKind kind : {FileOpKind::Copy, FileOpKind::Move}) {
            const std::string real = f.Tree.Write("real/t.txt", "the user's");
            const std::string link = (across ? other : f.Tree.Path("out")) + "/t.txt";
            f.Tree.Mkdir("out");
            // Clears what the round before left at this name. remove works on the directory entry
            // itself, so a link here is removed without touching the file it points to, and a
            // missing name is no error.
            fs::remove(link);
            fs::create_symlink(real, link);
            const std::string source = f.Tree.Write("a.txt", "new");
            ScriptHost host;
            const FileOpResult result = kind == FileOpKind::Copy ? CopyOneFile(source, link, host)
                                                                 : MoveOneFile(source, link, host);
            ASSERT_EQ(result.Result, 1) << across;
            EXPECT_EQ(host.Overwrites,
                      (std::vector<std::string>{
                          "File " + link + "\n already exists!\n It is a link to " + real +
                          ": the link is replaced, not " + real + ".\n Overwrite?"}));
            // Reading the new content back is not enough, since a copy written through the link
            // would read the same. This check and the one on the real file together tell replacing
            // the link from following it.
            EXPECT_FALSE(fs::is_symlink(link)) << across;
            EXPECT_EQ(ReadWholeFile(link), "new") << across;
            EXPECT_EQ(ReadWholeFile(real), "the user's") << across;
        }
    }
}

// A listed link is moved as a link, on one file system and across two, as mv moves it; a
// relative one that leads nowhere from its new place is named.
TEST(MoveFiles, ALinkMovesAsALink) {
    Fixture f;
    const std::string other = f.Tree.Mkdir("other");
    ScratchMount mount(other, "size=1m");
    for (const bool across : {false, true}) {
        if (across && !mount.Mounted()) continue;
        for (const bool relative : {true, false}) {
            const std::string real = f.Tree.Write("src/real.txt", "content");
            const std::string link = f.Tree.Path("src/link.txt");
            fs::remove(link);
            fs::create_symlink(relative ? "real.txt" : real, link);
            // The target lies in a directory without a real.txt, so the relative link dangles once
            // moved, while the absolute one still reaches its file. That difference is what
            // decides whether a message is expected below.
            const std::string target = (across ? other : f.Tree.Mkdir("dest")) + "/link.txt";
            fs::remove(target);
            ScriptHost host;
            const FileOpResult result = MoveOneFile(link, target, host);
            ASSERT_EQ(result.Result, 1) << across << relative;
            EXPECT_TRUE(fs::is_symlink(target)) << across << relative;
            // The link's text is carried over unchanged. A relative link is not rewritten to fit
            // its new place.
            EXPECT_EQ(fs::read_symlink(target), relative ? fs::path("real.txt") : fs::path(real));
            // symlink_status looks at the link itself. Asking exists about the path directly would
            // follow a link and answer for the file behind it.
            EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
            EXPECT_EQ(ReadWholeFile(real), "content");
            // The dangling link is reported although the result is 1: a message can accompany a
            // success, so callers must not take a non-empty list for a failure.
            EXPECT_EQ(result.Messages,
                      relative ? std::vector<std::string>{"The link " + target +
                                                          "\nleads nowhere from its new place."}
                               : std::vector<std::string>{});
        }
    }
}

// A sparse file is copied with its holes, its data by the kernel, its modification time kept.
TEST(CopyOneFile, ASparseFileKeepsItsHoles) {
    Fixture f;
    const std::string source = f.Tree.Path("sparse.bin");
    {
        std::ofstream out(source, std::ios::binary);
        out << "head";
        // Seeking past the end and writing there leaves a gap that a file system with holes does
        // not store. The file holds 14 bytes of data in a size of 24 MiB.
        out.seekp(8 << 20);
        out << "middle";
        out.seekp(16 << 20);
        out << "tail";
    }
    fs::resize_file(source, 24u << 20);  // a hole at the end too
    struct stat before {};
    ASSERT_EQ(::stat(source.c_str(), &before), 0);
    // st_blocks counts units of 512 bytes. The limit of 1 MiB lies far above what three short
    // pieces need and far below 24 MiB, so it tells holes from stored zeros whatever the block
    // size of the file system.
    if (before.st_blocks * 512 > (1 << 20)) GTEST_SKIP() << "this file system has no holes";
    ScriptHost host;
    const std::string target = f.Tree.Path("out/sparse.bin");
    f.Tree.Mkdir("out");
    ASSERT_EQ(CopyOneFile(source, target, host).Result, 1);
    struct stat after {};
    ASSERT_EQ(::stat(target.c_str(), &after), 0);
    EXPECT_EQ(after.st_size, before.st_size);
    EXPECT_LT(after.st_blocks * 512, 1 << 20) << "the holes were filled";
    // Holes read back as zeros, so this compares the full 24 MiB, including the hole after the
    // last piece.
    EXPECT_EQ(ReadWholeFile(target), ReadWholeFile(source));
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

// The progress of a long copy can stop it: the target is as it was, nothing is left beside it,
// the source stays (also for a move across file systems), and the run ends there.
TEST(CopyAndMove, StoppedFromTheProgressLeavesTheTargetAsItWas) {
    Fixture f;
    const std::string other = f.Tree.Mkdir("other");
    ScratchMount mount(other, "size=64m");
    const std::string content = Pattern(24 << 20, 'p');
    const std::string a = f.Tree.Write("a.bin", content), b = f.Tree.Write("b.bin", content);
    for (const FileOpKind kind : {FileOpKind::Copy, FileOpKind::Move}) {
        if (kind == FileOpKind::Move && !mount.Mounted()) continue;
        const std::string dir = kind == FileOpKind::Copy ? f.Tree.Mkdir("out") : other;
        std::ofstream(dir + "/a.bin") << "old";
        ScriptHost host;
        host.Destination = dir + "/";
        // The file has to be large enough for the copy to report progress at least twice; 24 MiB
        // is what gives the second call, at which this host says stop.
        host.StopAfter = 2;
        const FileOpRun run =
            RunFileOperation(kind, {EntryOf(a), EntryOf(b)}, false, f.Tree.Root(), host);
        // Exactly two calls: progress is not reported again after the stop, neither for the rest
        // of a.bin nor for b.bin. The total in each call is that of the one file, not the sum over
        // the run.
        EXPECT_EQ(host.Progress.size(), 2u);
        EXPECT_EQ(host.Progress.back().second, content.size());
        EXPECT_EQ(run.Removed, (std::vector<bool>{false, false}));
        EXPECT_EQ(ReadWholeFile(dir + "/a.bin"), "old");
        EXPECT_FALSE(fs::exists(dir + "/b.bin")) << "the run went on after the stop";
        EXPECT_EQ(ReadWholeFile(a).size(), content.size());
        EXPECT_TRUE(TempFilesIn(dir).empty());
        // A stop the user chose is no failure, so no message may appear for it.
        EXPECT_TRUE(host.Failures.empty());
    }
}

TEST(CopyOneFile, FailuresGiveTheirMessagesAndLeaveNoTemporary) {
    Fixture f;
    const std::string source = f.Tree.Write("a.txt", "alpha");
    ScriptHost host;
    const std::string missing = f.Tree.Path("no/such/dir/a.txt");
    const FileOpResult noDirectory = CopyOneFile(source, missing, host);
    EXPECT_EQ(noDirectory.Result, -1);
    // Vaskor's own text, and the system's reason as the last line.
    EXPECT_EQ(noDirectory.Messages,
              (std::vector<std::string>{"File " + missing +
                                        "\nin use or too many files open.\nNo such file or "
                                        "directory"}));
    // An existing target that cannot be replaced: a directory of that name.
    f.Tree.Mkdir("out/a.txt/inside");
    const FileOpResult onDir = CopyOneFile(source, f.Tree.Path("out/a.txt"), host);
    EXPECT_EQ(onDir.Messages, (std::vector<std::string>{"File " + f.Tree.Path("out/a.txt") +
                                                         "\nis in use\nIs a directory"}));
    EXPECT_TRUE(fs::is_directory(f.Tree.Path("out/a.txt/inside")));
    EXPECT_TRUE(TempFilesIn(f.Tree.Path("out")).empty());
}

// A write cut short stands for a full disk: the copy says so, the old target stays whole.
TEST(CopyOneFile, AFailedWriteIsReportedAndKeepsTheOldTarget) {
    Fixture f;
    const std::string source = f.Tree.Write("big.bin", Pattern(200000, 'a'));
    const std::string target = f.Tree.Write("out/big.bin", "old");
    ScriptHost host;
    FileOpResult result;
    {
        // 65536 is less than the 200000 bytes of the source, so the copy breaks off partway and
        // not at its first byte. The limit lasts only for this block, so that the checks run
        // without it; result is declared outside to outlive it.
        const FileSizeLimitScope limit(65536);
        ASSERT_TRUE(limit.Set());
        result = CopyOneFile(source, target, host);
    }
    EXPECT_EQ(result.Result, -1);
    EXPECT_EQ(result.Messages,
              (std::vector<std::string>{"File " + source + "\n\t copy failed.\nFile too large"}));
    EXPECT_EQ(ReadWholeFile(target), "old");
    EXPECT_TRUE(TempFilesIn(f.Tree.Path("out")).empty());
}

TEST(CopyOneFile, OnAFullFileSystem) {
    Fixture f;
    const std::string dir = f.Tree.Mkdir("small");
    // The source of 1 MiB cannot fit into 64 KiB, while the old target of three bytes does. The
    // copy therefore runs out of space while the old file is still there to be kept.
    ScratchMount mount(dir, "size=64k");
    if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here";
    const std::string source = f.Tree.Write("big.bin", Pattern(1 << 20, 'a'));
    const std::string target = dir + "/big.bin";
    std::ofstream(target) << "old";
    ScriptHost host;
    const FileOpResult result = CopyOneFile(source, target, host);
    EXPECT_EQ(result.Messages, (std::vector<std::string>{"File " + source +
                                                          "\n\t copy failed.\nNo space left on "
                                                          "device"}));
    EXPECT_EQ(ReadWholeFile(target), "old");
    EXPECT_TRUE(TempFilesIn(dir).empty());
}

TEST(MoveFiles, WithinAFileSystemAfterTheOverwriteQuestion) {
    Fixture f;
    const std::string a = f.Tree.Write("a.txt", "alpha"), b = f.Tree.Write("b.txt", "beta");
    const std::string old = f.Tree.Write("out/b.txt", "old b");
    ScriptHost host;
    host.Destination = f.Tree.Path("out");
    host.OverwriteYes = true;
    const FileOpRun run =
        RunFileOperation(FileOpKind::Move, {EntryOf(a), EntryOf(b)}, false, f.Tree.Root(), host);
    EXPECT_EQ(run.Removed, (std::vector<bool>{true, true}));
    EXPECT_EQ(ReadWholeFile(f.Tree.Path("out/a.txt")), "alpha");
    EXPECT_EQ(ReadWholeFile(old), "beta");
    EXPECT_FALSE(fs::exists(a) || fs::exists(b));
    // One question for two files: only b.txt already had a file at its target, and a.txt moved
    // without being asked about.
    EXPECT_EQ(host.Overwrites.size(), 1u);

    // No keeps both files and the entry.
    const std::string c = f.Tree.Write("c.txt", "gamma"), oldC = f.Tree.Write("out/c.txt", "old c");
    host.OverwriteYes = false;
    host.Destination = f.Tree.Path("out/");
    // The same host is used again with No as its answer. A declined move leaves the flag false,
    // which keeps the entry in the caller's list.
    EXPECT_EQ(RunFileOperation(FileOpKind::Move, {EntryOf(c)}, false, "/", host).Removed,
              std::vector<bool>{false});
    EXPECT_EQ(ReadWholeFile(c), "gamma");
    EXPECT_EQ(ReadWholeFile(oldC), "old c");
}

TEST(MoveFiles, OntoItselfNothingHappens) {
    Fixture f;
    const std::string a = f.Tree.Write("a.txt", "alpha");
    ScriptHost host;
    // "." is the current directory passed to the run, which is also where a.txt lies, so the
    // target is the source itself. The confirmation is answered Yes by default, so it is the move
    // that stops here and not the question.
    host.Destination = ".";
    const FileOpRun run =
        RunFileOperation(FileOpKind::Move, {EntryOf(a)}, true, f.Tree.Root(), host);
    EXPECT_EQ(run.Removed, std::vector<bool>{false});
    EXPECT_EQ(ReadWholeFile(a), "alpha");
    EXPECT_TRUE(host.Overwrites.empty() && host.Failures.empty());
}

TEST(MoveFiles, AcrossFileSystemsCopiesThenRemovesTheSource) {
    Fixture f;
    const OtherFileSystem second(f);
    if (second.Dir.empty())
        GTEST_SKIP() << "no second file system: cannot mount a tmpfs and /dev/shm is not one";
    const std::string& dir = second.Dir;
    // Pins the umask, so that the 0640 expected below does not depend on the environment of the
    // test: 0640 without the bits of 022 is still 0640.
    UmaskScope mask(022);
    const std::string a = f.Tree.Write("a.txt", Pattern(300000, 'a'));
    f.Tree.Chmod("a.txt", 0640);
    f.Tree.SetTime("a.txt", 2001, 5, 6);
    // Read before the move, as the source is gone by the time the times are compared.
    const auto written = fs::last_write_time(a);
    const std::string b = f.Tree.Write("b.txt", "beta");
    std::ofstream(dir + "/b.txt") << "old content of b, longer";
    ScriptHost host;
    host.Destination = dir;
    const FileOpRun run =
        RunFileOperation(FileOpKind::Move, {EntryOf(a), EntryOf(b)}, false, f.Tree.Root(), host);
    EXPECT_EQ(run.Removed, (std::vector<bool>{true, true}));
    EXPECT_EQ(ReadWholeFile(dir + "/a.txt"), Pattern(300000, 'a'));
    EXPECT_EQ(ModeOf(dir + "/a.txt"), 0640u);
    EXPECT_EQ(fs::last_write_time(dir + "/a.txt"), written);  // as a move on one file system
    EXPECT_EQ(ReadWholeFile(dir + "/b.txt"), "beta");
    EXPECT_FALSE(fs::exists(a) || fs::exists(b));
    EXPECT_TRUE(host.Failures.empty());
    EXPECT_TRUE(TempFilesIn(dir).empty());
}

// A directory that keeps its files: a move out of it, on one file system or to another, and a
// delete are refused with the system's reason and change nothing; across file systems the file
// is not even copied, so the destination stays as it was (a second try asks no overwrite
// question about a copy left behind).
TEST(FileOperations, AReadOnlyDirectoryRefusesWithTheReason) {
    Fixture f;
    const OtherFileSystem second(f);
    if (second.Dir.empty())
        GTEST_SKIP() << "no second file system: cannot mount a tmpfs and /dev/shm is not one";
    const std::string& dir = second.Dir;
    // Everything but the directory "ro" is opened to all users, here and in the lines below. The
    // missing write permission on "ro" is then the one thing that can refuse the child, whichever
    // user it runs as.
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    f.Tree.Chmod("", 0777);
    f.Tree.Chmod("data", 0777);
    f.Tree.Mkdir("out");
    f.Tree.Chmod("out", 0777);
    const std::string a = f.Tree.Write("ro/a.txt", "alpha");
    const std::string b = f.Tree.Write("ro/b.txt", "beta");
    f.Tree.Chmod("ro/a.txt", 0666);
    f.Tree.Chmod("ro/b.txt", 0666);
    // Comes after the files are written and opened up, since a directory without write permission
    // takes no new entries from an ordinary user.
    f.Tree.Chmod("ro", 0555);
    std::ofstream(dir + "/b.txt") << "old b";
    ASSERT_EQ(::chmod((dir + "/b.txt").c_str(), 0666), 0);
    const std::string denied = "\n" + std::string(std::strerror(EACCES));
    const int status = RunInChild(
        [&] {
            ScriptHost host;
            // The elements of a braced list are evaluated from left to right, so the four
            // operations run in the order written, on the same two files. Each one relies on those
            // before it having changed nothing.
            const struct {
                FileOpResult Result;
                std::string Message;
            } cases[] = {
                {MoveOneFile(a, dir + "/a.txt", host), "File " + a + "\n\t move failed." + denied},
                {MoveOneFile(b, dir + "/b.txt", host), "File " + b + "\n\t move failed." + denied},
                {MoveOneFile(a, f.Tree.Path("out/a.txt"), host),
                 "Illegal destination name " + f.Tree.Path("out/a.txt") + denied},
                {DeleteOneFile(a, host), "File " + a + "\ncould not be deleted." + denied},
            };
            int failed = 0;
            // The counter goes up before the check, so the exit status names the first failing
            // case: 3 means the move within one file system. The whole message list is compared,
            // so an extra message fails as well.
            for (const auto& c : cases) {
                ++failed;
                if (c.Result.Result != -1 || c.Result.Messages != std::vector{c.Message})
                    return failed;
            }
            return 0;
        },
        true);
    EXPECT_EQ(status, 0) << "the case that failed, counted from 1";
    EXPECT_EQ(ReadWholeFile(a), "alpha");
    EXPECT_EQ(ReadWholeFile(b), "beta");
    EXPECT_FALSE(fs::exists(dir + "/a.txt"));
    EXPECT_EQ(ReadWholeFile(dir + "/b.txt"), "old b");
    EXPECT_TRUE(fs::is_empty(f.Tree.Path("out")));
    EXPECT_TRUE(TempFilesIn(dir).empty());
    // Removing the files needs write permission on their directory, so it is given back before the
    // tree is cleaned up.
    f.Tree.Chmod("ro", 0755);
}

// The answers to the question before each of four files, and what they leave.
TEST(DeleteFiles, CancelNoAndYesToAll) {
    using A = ConfirmAnswer;
    struct Case {
        std::deque<ConfirmAnswer> Answers;
        std::vector<bool> Removed;
        std::size_t Questions;
        std::vector<std::string> Trashed;
    } cases[] = {
        // Cancel after two deletions: those two leave the list, the others stay.
        {{A::Yes, A::Yes, A::Cancel}, {true, true, false, false}, 3, {"a.txt", "b.txt"}},
        {{A::No, A::YesToAll}, {false, true, true, true}, 2, {"b.txt", "c.txt", "d.txt"}},
    };
    // In the first row the third question is answered Cancel, so c.txt stays and d.txt is never
    // asked about: three questions. In the second, No keeps a.txt and "Yes to all" at b.txt covers
    // the two after it, so two questions settle four files.
    for (const Case& c : cases) {
        Fixture f;
        std::vector<FileOpEntry> entries;
        for (const char* name : {"a.txt", "b.txt", "c.txt", "d.txt"})
            entries.push_back(EntryOf(f.Tree.Write(name, name)));
        ScriptHost host;
        host.ConfirmAnswers = c.Answers;
        const FileOpRun run = RunFileOperation(FileOpKind::Delete, entries, true, "/", host);
        EXPECT_EQ(run.Removed, c.Removed);
        EXPECT_EQ(host.Confirms.size(), c.Questions);
        EXPECT_EQ(host.Confirms.front(), "Delete " + f.Tree.Path(entries[0].FileName) + "?");
        EXPECT_TRUE(host.Several);
        EXPECT_EQ(f.Trashed(), c.Trashed);
        // Compares the flags with the disk for each file, so a run that reported a deletion it had
        // not made, or the reverse, would fail here.
        for (std::size_t i = 0; i < entries.size(); ++i)
            EXPECT_EQ(fs::exists(SourcePath(entries[i])), !c.Removed[i]) << i;
    }
}

// Where no trash can take a file, it is deleted for good only after a question that says so,
// asked for every such file: "Yes to all" of the run does not answer it, and No keeps it.
TEST(DeleteFiles, NoTrashAsksBeforeDeletingForGood) {
    using A = ConfirmAnswer;
    for (const bool yes : {false, true}) {
        Fixture f;
        f.Tree.Chmod("", 0755);
        f.Tree.Chmod("data", 0755);  // the user may make no home trash there
        const std::string dir = f.Tree.Mkdir("mine");
        // Gives the directory to the unprivileged user, who may then remove files in it, while the
        // tree's root and "data" stay closed to that user. Deleting is possible and making a trash
        // is not, which is the case under test.
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
        const std::string a = f.Tree.Write("mine/a.txt", "a"), b = f.Tree.Write("mine/b.txt", "b");
        const int asked = RunInChild(
            [&] {
                ScriptHost host;
                host.ConfirmAnswers = {A::YesToAll};
                host.PermanentYes = yes;
                RunFileOperation(FileOpKind::Delete, {EntryOf(a), EntryOf(b)}, true, "/", host);
                // The host lives in the child's memory and is lost with it, so the questions are
                // compared there and only the verdict comes back as the exit status. The files are
                // on disk, so the parent can check them itself.
                const bool texts =
                    host.Permanents ==
                    std::vector<std::string>{"File " + a +
                                                 "\ncannot be put in the trash.\nDelete "
                                                 "it permanently?",
                                             "File " + b +
                                                 "\ncannot be put in the trash.\nDelete "
                                                 "it permanently?"};
                return texts ? 0 : 1;
            },
            true);
        EXPECT_EQ(asked, 0) << yes;
        EXPECT_EQ(fs::exists(a), !yes);
        EXPECT_EQ(fs::exists(b), !yes);
    }
}

// Names that a shell or a text format would take apart: each goes through every command whole.
TEST(FileOperations, NamesWithNewlinesQuotesDashesAndInvalidUtf8) {
    // "-rf" and "--help.txt" look like options, "*?[.txt" like a pattern, and \xff and \xfe can
    // never occur in valid UTF-8. Names are plain bytes here, and no step may quote, expand or
    // re-encode them.
    const std::string names[] = {"line\nbreak.txt", "quo\"te's.txt", "-rf",    "--help.txt",
                                 "bad\xff\xfe.txt", "sp ace .txt",   "*?[.txt"};
    for (const std::string& name : names) {
        Fixture f;
        const std::string path = f.Tree.Write("src/" + name, "content of " + name);
        f.Tree.Mkdir("copies");
        ScriptHost host;
        host.Destination = f.Tree.Path("copies");
        RunFileOperation(FileOpKind::Copy, {EntryOf(path)}, false, "/", host);
        EXPECT_EQ(ReadWholeFile(f.Tree.Path("copies/" + name)), "content of " + name);
        // Each command works on what the one before it left: the source is copied, then renamed
        // with a "2" at the end, then moved, and the moved file is deleted. A name damaged at one
        // step makes the next step fail to find its file.
        const RenameResult renamed = RenameFile(EntryOf(path), name + "2", f.Tree.Path("src"));
        ASSERT_EQ(renamed.Result, 1) << name;
        EXPECT_EQ(renamed.NewPath, f.Tree.Path("src/" + name + "2"));
        host.Destination = f.Tree.Path("moved/");
        f.Tree.Mkdir("moved");
        RunFileOperation(FileOpKind::Move, {EntryOf(renamed.NewPath)}, false, "/", host);
        EXPECT_EQ(ReadWholeFile(f.Tree.Path("moved/" + name + "2")), "content of " + name);
        const FileOpRun deleted = RunFileOperation(
            FileOpKind::Delete, {EntryOf(f.Tree.Path("moved/" + name + "2"))}, false, "/", host);
        EXPECT_EQ(deleted.Removed, std::vector<bool>{true});
        EXPECT_EQ(f.Trashed(), std::vector<std::string>{name + "2"});
        EXPECT_TRUE(host.Failures.empty()) << name;
    }
}

TEST(FileOperations, ASourceThatVanishedSinceTheSearch) {
    Fixture f;
    const std::string gone = f.Tree.Path("gone.txt");
    f.Tree.Mkdir("out");
    ScriptHost host;
    host.Destination = f.Tree.Path("out");
    EXPECT_EQ(RunFileOperation(FileOpKind::Copy, {EntryOf(gone)}, false, "/", host).Removed,
              std::vector<bool>{false});
    EXPECT_TRUE(host.Failures.empty());  // a source that cannot be opened is passed over
    EXPECT_EQ(RunFileOperation(FileOpKind::Delete, {EntryOf(gone)}, false, "/", host).Removed,
              std::vector<bool>{false});
    EXPECT_EQ(RunFileOperation(FileOpKind::Move, {EntryOf(gone)}, false, "/", host).Removed,
              std::vector<bool>{false});
    const std::string reason = "\nNo such file or directory";
    // The list holds the messages of all three runs on this host: none from the copy, then the one
    // from the delete, then the one from the move. The move names its target, the delete its
    // source.
    EXPECT_EQ(host.Failures,
              (std::vector<std::string>{
                  "File " + gone + "\ncould not be deleted." + reason,
                  "Illegal destination name " + f.Tree.Path("out/gone.txt") + reason}));
    EXPECT_EQ(RenameFile(EntryOf(gone), "new.txt", f.Tree.Root()).Message,
              "File " + gone + "\ncould not be renamed to\nnew.txt" + reason);
    EXPECT_TRUE(fs::is_empty(f.Tree.Path("out")));
    // Something that is no regular file took the name: nothing is read from it (a FIFO would
    // block the window for good) and nothing is written.
    const std::string fifo = f.Tree.Fifo("pipe.txt");
    // Gives the same 0 as a source that cannot be opened: passed over, without being counted as a
    // failure.
    EXPECT_EQ(CopyOneFile(fifo, f.Tree.Path("out/pipe.txt"), host).Result, 0);
    EXPECT_TRUE(fs::is_empty(f.Tree.Path("out")));
}

// A bare name renames the file in its own directory, whatever the current directory; a name
// with a directory part goes there, a relative one from the current directory.
TEST(RenameFile, ABareNameStaysInTheFilesDirectory) {
    struct Case {
        const char* Typed;
        const char* Lands;  // relative to the tree
    };
    // Whether the typed name has a directory part decides the starting point. "./d.txt" has one
    // and lands in the current directory, while a bare name stays in "sub". Blanks around the name
    // are dropped, those inside it are kept.
    const Case cases[] = {
        {"  new name.txt ", "sub/new name.txt"},
        {"../elsewhere/b.txt", "elsewhere/b.txt"},
        {"..\\elsewhere\\c.txt", "elsewhere/c.txt"},
        {"./d.txt", "cwd/d.txt"},
    };
    for (const Case& c : cases) {
        Fixture f;
        const std::string a = f.Tree.Write("sub/a.txt", "alpha");
        const std::string cwd = f.Tree.Mkdir("cwd");
        f.Tree.Mkdir("elsewhere");
        const RenameResult result = RenameFile(EntryOf(a), c.Typed, cwd);
        EXPECT_EQ(result.Result, 1) << c.Typed;
        EXPECT_EQ(result.NewPath, f.Tree.Path(c.Lands)) << c.Typed;
        EXPECT_EQ(ReadWholeFile(f.Tree.Path(c.Lands)), "alpha") << c.Typed;
        EXPECT_FALSE(fs::exists(a)) << c.Typed;
    }
}

// The refusal names the system's reason under Vaskor's own text; an empty name has none.
TEST(RenameFile, NeverReplacesAndAnEmptyNameFails) {
    Fixture f;
    const std::string a = f.Tree.Write("a.txt", "alpha"), b = f.Tree.Write("b.txt", "beta");
    f.Tree.Mkdir("dir");
    const struct {
        const char* Typed;
        const char* Reason;
    } cases[] = {{"b.txt", "\nFile exists"},
                 {"a.txt", "\nFile exists"},
                 {"dir", "\nFile exists"},
                 {"", ""},
                 {"   ", ""},
                 {"missing/dir/x.txt", "\nNo such file or directory"}};
    // All cases use the same fixture, which works only because each one must leave the tree
    // unchanged. The two reads after the loop confirm it for the files.
    for (const auto& c : cases) {
        const RenameResult result = RenameFile(EntryOf(a), c.Typed, f.Tree.Root());
        EXPECT_EQ(result.Result, -1) << c.Typed;
        EXPECT_EQ(result.Message,
                  "File " + a + "\ncould not be renamed to\n" + TrimField(c.Typed) + c.Reason);
    }
    EXPECT_EQ(ReadWholeFile(a), "alpha");
    EXPECT_EQ(ReadWholeFile(b), "beta");
}

// Without the system's rename-without-replacing, the hard-link stand-in keeps the promise.
TEST(RenameNoReplace, TheStandInNeverReplacesEither) {
    TempTree tree;
    const std::string a = tree.Write("a", "alpha"), b = tree.Write("b", "beta");
    {
        FileStepHook noSystemCall(
            [](FileStep step) { return step == FileStep::RenameNoReplace ? EINVAL : 0; });
        EXPECT_EQ(RenameNoReplace(a, b), EEXIST);
        EXPECT_EQ(RenameNoReplace(a, tree.Path("c")), 0);
    }
    EXPECT_FALSE(fs::exists(a));
    EXPECT_EQ(ReadWholeFile(tree.Path("c")), "alpha");
    EXPECT_EQ(ReadWholeFile(b), "beta");
}

// Every step of a copy, failed in turn: the target stays as it was or is the whole copy, the
// source is untouched, no temporary remains, and a failure is never reported as success.
TEST(FaultInjection, CopyFailsAtEachStepAndLosesNothing) {
    for (bool existing : {false, true}) {
        bool finished = false;
        // Each round fails one later step, until a round ends in which no fault fired: the copy
        // has fewer than nth steps and ran undisturbed. If the limit of 100 is reached first,
        // finished stays false and the check after the loop fails.
        for (int nth = 1; nth < 100 && !finished; ++nth) {
            Fixture f;
            const std::string source = f.Tree.Write("a.bin", Pattern(150000, 'a'));
            const std::string target = f.Tree.Path("out/a.bin");
            if (existing) f.Tree.Write("out/a.bin", "old");
            f.Tree.Mkdir("out");
            ScriptHost host;
            FileOpResult result;
            {
                FailNthStep fault(nth, EIO);
                result = CopyOneFile(source, target, host);
                // Fired has to be read while the fault object is still alive. The block then ends
                // the injection, so that the checks below read the files without it.
                finished = !fault.Fired;
            }
            const std::string now = ReadWholeFile(target);
            EXPECT_EQ(ReadWholeFile(source), Pattern(150000, 'a'));
            EXPECT_TRUE(TempFilesIn(f.Tree.Path("out")).empty()) << nth;
            // A step may fail without spoiling the copy, so result 1 is allowed even when the
            // fault fired. What is demanded then is the complete content at the target.
            if (finished || result.Result == 1) {
                EXPECT_EQ(now, Pattern(150000, 'a')) << nth;
            } else {
                EXPECT_EQ(result.Result, nth == 1 ? 0 : -1) << nth;  // 1: the source's open
                EXPECT_EQ(now, existing ? "old" : "") << nth;
                EXPECT_EQ(fs::exists(target), existing) << nth;
                if (nth > 1) {
                    EXPECT_EQ(result.Messages.size(), 1u) << nth;
                }
            }
        }
        EXPECT_TRUE(finished);
    }
}

TEST(FaultInjection, MoveAcrossFileSystemsFailsAtEachStepAndLosesNothing) {
    Fixture f;
    const std::string other = f.Tree.Mkdir("other");
    ScratchMount mount(other);
    if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    // Over no file and over an old one: a failed move leaves the destination as it was, also
    // when the source could not be removed after the copy was in place.
    for (const bool replace : {false, true}) {
        bool finished = false;
        for (int nth = 1; nth < 100 && !finished; ++nth) {
            // The fixture is shared by all rounds, unlike in the copy test, so the source is
            // written anew each time; a move that succeeded has taken it away.
            const std::string source = f.Tree.Write("a.bin", Pattern(150000, 'm'));
            const std::string target = other + "/a.bin";
            if (replace) std::ofstream(target) << "old";
            ScriptHost host;
            FileOpResult result;
            {
                FailNthStep fault(nth, EIO);
                result = MoveOneFile(source, target, host);
                finished = !fault.Fired;
            }
            if (result.Result == 1) {
                EXPECT_FALSE(fs::exists(source)) << nth;
                EXPECT_EQ(ReadWholeFile(target), Pattern(150000, 'm')) << nth;
            } else {
                EXPECT_EQ(ReadWholeFile(source), Pattern(150000, 'm')) << nth;
                if (replace) {
                    EXPECT_EQ(ReadWholeFile(target), "old") << nth;
                } else {
                    EXPECT_FALSE(fs::exists(target)) << nth;
                }
                ASSERT_FALSE(result.Messages.empty()) << nth;
                // The last message is the move's own. When the copy inside the move fails, its
                // message can come first, so the system's reason is looked for in the whole list
                // and not only in the last entry.
                EXPECT_EQ(result.Messages.back().find("move failed") != std::string::npos ||
                              result.Messages.back().find("Illegal destination") !=
                                  std::string::npos,
                          true);
                // The system's reason is named: under the copy's failure, or the move's.
                EXPECT_NE(std::find_if(result.Messages.begin(), result.Messages.end(),
                                       [](const std::string& m) {
                                           return m.find(std::strerror(EIO)) != std::string::npos;
                                       }),
                          result.Messages.end())
                    << nth;
            }
            EXPECT_TRUE(TempFilesIn(other).empty()) << nth;
            // Clears the shared destination, so that the rounds over no file really start without
            // one.
            fs::remove(target);
        }
        EXPECT_TRUE(finished) << replace;
    }
}

TEST(FaultInjection, DeleteFailsAtEachStepAndTheFileIsNeverHalfGone) {
    bool finished = false;
    for (int nth = 1; nth < 100 && !finished; ++nth) {
        Fixture f;
        const std::string a = f.Tree.Write("a.txt", "alpha");
        FileOpResult result;
        {
            ScriptHost host;
            // With Yes here, a fault that keeps the trash from being made leads to a permanent
            // delete. That is why a result of 1 may come with an empty trash below.
            host.PermanentYes = true;
            FailNthStep fault(nth, EIO);
            result = DeleteOneFile(a, host);
            finished = !fault.Fired;
        }
        const std::vector<std::string> trashed = f.Trashed();
        if (result.Result == 1) {
            // In the trash with its record, or deleted where the trash could not be made.
            EXPECT_FALSE(fs::exists(a)) << nth;
            // Both successful endings pass: either the file is in the trash with its full content,
            // or the trash is empty because the file was deleted for good.
            if (!trashed.empty()) {
                EXPECT_EQ(ReadWholeFile(f.Tree.Path("data/Trash/files/a.txt")), "alpha") << nth;
            }
        } else {
            EXPECT_EQ(ReadWholeFile(a), "alpha") << nth;
            EXPECT_TRUE(trashed.empty()) << nth;
        }
        // Holds for either result: a file in the trash must have its .trashinfo record, without
        // which its original place would be unknown.
        if (!trashed.empty()) {
            EXPECT_TRUE(fs::exists(f.Tree.Path("data/Trash/info/a.txt.trashinfo"))) << nth;
        }
        if (fs::exists(f.Tree.Path("data/Trash/info"))) {
            EXPECT_TRUE(TempFilesIn(f.Tree.Path("data/Trash/info")).empty()) << nth;
        }
    }
    EXPECT_TRUE(finished);
}

// A move within one file system and a rename are one rename each: failed, both names keep
// what they held and the message says so.
TEST(FaultInjection, RenamesFailAndLoseNothing) {
    // Three operations share the checks: 0 is a move to a free name, 1 a move over an existing
    // file and 2 a rename. Only in case 1 is there an old b.txt that has to survive a failure.
    for (int what = 0; what < 3; ++what) {
        bool finished = false;
        for (int nth = 1; nth < 20 && !finished; ++nth) {
            Fixture f;
            const std::string a = f.Tree.Write("a.txt", "alpha");
            const std::string b = f.Tree.Path("b.txt");
            if (what == 1) f.Tree.Write("b.txt", "old b");
            ScriptHost host;
            int result = 0;
            {
                FailNthStep fault(nth, EIO);
                result = what == 2 ? RenameFile(EntryOf(a), "b.txt", f.Tree.Root()).Result
                                   : MoveOneFile(a, b, host).Result;
                finished = !fault.Fired;
            }
            // Stricter than for the copy: no step here may fail and still end in success. The
            // result is 1 exactly in the round in which no fault fired.
            EXPECT_EQ(result == 1, finished) << what << " " << nth;
            EXPECT_EQ(ReadWholeFile(result == 1 ? b : a), "alpha") << what << " " << nth;
            EXPECT_EQ(fs::exists(a), result != 1) << what << " " << nth;
            if (what == 1 && result != 1) {
                EXPECT_EQ(ReadWholeFile(b), "old b") << nth;
            }
        }
        EXPECT_TRUE(finished) << what;
    }
}

// A real process killed at random moments of a copy over an existing file: the target is
// always the old file or the whole copy, the source always whole.
TEST(CrashSafety, CopyKilledAtRandomMoments) {
    Fixture f;
    // The state directory is moved into the tree before any child starts, so the killed child and
    // the clean-up below use the same one, and the user's own is left alone.
    const EnvScope state("XDG_STATE_HOME", f.Tree.Mkdir("state").c_str());
    const std::string content = Pattern(8 << 20, 'c');
    const std::string source = f.Tree.Write("big.bin", content);
    const std::string target = f.Tree.Path("out/big.bin");
    auto copy = [&] {
        ScriptHost host;
        CopyOneFile(source, target, host);
    };
    f.Tree.Write("out/big.bin", "old");
    // One undisturbed copy is timed first, and this time is the upper bound for the random delays,
    // so the kills spread over the length of a copy on this machine.
    const auto duration = TimeInChild(copy);
    // The fixed seed gives the same sequence of random numbers in each run, though where a kill
    // lands still depends on scheduling.
    std::mt19937 random(12345);
    int killedMidway = 0;
    for (int round = 0; round < 25; ++round) {
        f.Tree.Write("out/big.bin", "old");
        std::uniform_int_distribution<long> pick(0, duration.count());
        // Adds one for a round in which the kill came before the copy had ended. The check after
        // the loop needs at least one such round, as otherwise the test would have shown nothing
        // about interrupted copies.
        killedMidway += RunAndKill(copy, std::chrono::microseconds(pick(random)));
        const std::string now = ReadWholeFile(target);
        EXPECT_TRUE(now == "old" || now == content) << "round " << round << ": " << now.size();
        EXPECT_EQ(ReadWholeFile(source).size(), content.size());
        (void)RemoveLeftTemporaryFiles();  // the next start
        EXPECT_TRUE(TempFilesIn(f.Tree.Path("out")).empty()) << round;
    }
    EXPECT_GT(killedMidway, 0);
}

TEST(CrashSafety, MoveAcrossFileSystemsKilledAtRandomMoments) {
    Fixture f;
    const EnvScope state("XDG_STATE_HOME", f.Tree.Mkdir("state").c_str());
    const std::string other = f.Tree.Mkdir("other");
    ScratchMount mount(other, "size=64m");
    if (!mount.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string content = Pattern(8 << 20, 'v');
    const std::string source = f.Tree.Path("big.bin"), target = other + "/big.bin";
    auto move = [&] {
        ScriptHost host;
        MoveOneFile(source, target, host);
    };
    f.Tree.Write("big.bin", content);
    const auto duration = TimeInChild(move);
    std::mt19937 random(54321);
    int killedMidway = 0;
    for (int round = 0; round < 25; ++round) {
        // Every other round over an old target, which is kept by a second name meanwhile.
        const bool replace = round % 2 == 1;
        f.Tree.Write("big.bin", content);
        // A finished round leaves the whole copy here. Without removing it, a round without an old
        // target would start with one, and a leftover could pass for the result of the new move.
        fs::remove(target);
        if (replace) std::ofstream(target) << "old";
        std::uniform_int_distribution<long> pick(0, duration.count());
        killedMidway += RunAndKill(move, std::chrono::microseconds(pick(random)));
        // A kill can leave the source alone, both files, or the target alone. Both is legitimate,
        // because the source is removed only after the copy is in place.
        const bool sourceThere = fs::exists(source), targetThere = fs::exists(target);
        if (sourceThere) {
            EXPECT_EQ(ReadWholeFile(source).size(), content.size()) << round;
        }
        if (targetThere) {
            const std::string now = ReadWholeFile(target);
            // The old content is acceptable only while the source still exists. An old target
            // without the source would mean that the moved file is gone.
            EXPECT_TRUE(now == content || (replace && sourceThere && now == "old")) << round;
        }
        EXPECT_TRUE(sourceThere || targetThere) << "round " << round << ": the file is lost";
        // Where an old target was there at the start, the name must never be found empty: it holds
        // the old file or the new one at whatever moment the kill comes.
        EXPECT_TRUE(!replace || targetThere) << round;
        (void)RemoveLeftTemporaryFiles();  // the next start
        EXPECT_TRUE(TempFilesIn(other).empty()) << round;
    }
    EXPECT_GT(killedMidway, 0);
}
