// Changes in watched directories are noticed, whoever makes them and however: a write in
// place, a replace by rename, a removal, a touch; directories no longer asked for are not.
#include "platform/dirwatch.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/temp_tree.h"

namespace {

// Waits until the watch's descriptor is readable (as a window's event loop would), then takes
// what changed.
std::set<std::string> Changes(DirectoryWatch& watch) {
    pollfd ready{watch.Fd(), POLLIN, 0};
    ::poll(&ready, 1, 2000);
    return watch.TakeChanges();
}

}  // namespace

TEST(DirectoryWatch, NoticesEachKindOfChange) {
    TempTree tree;
    const std::string a = tree.Mkdir("a"), b = tree.Mkdir("b"), other = tree.Mkdir("other");
    tree.Write("a/one.txt", "one");
    tree.Write("b/two.txt", "two");
    DirectoryWatch watch;
    ASSERT_GE(watch.Fd(), 0);
    EXPECT_EQ(watch.Watch({a, b}), 2u);
    EXPECT_TRUE(watch.TakeChanges().empty());

    std::ofstream(tree.Path("a/one.txt"), std::ios::app) << " more";  // written in place
    EXPECT_EQ(Changes(watch), (std::set<std::string>{a}));
    tree.Write("b/tmpnew", "new");  // replaced by a rename, as editors save
    ASSERT_EQ(std::rename(tree.Path("b/tmpnew").c_str(), tree.Path("b/two.txt").c_str()), 0);
    EXPECT_EQ(Changes(watch), (std::set<std::string>{b}));
    tree.SetTime("a/one.txt", 2020, 1, 1);
    ASSERT_EQ(::unlink(tree.Path("b/two.txt").c_str()), 0);
    tree.Write("other/x.txt", "not watched");
    EXPECT_EQ(Changes(watch), (std::set<std::string>{a, b}));

    // Only the directories asked for now.
    EXPECT_EQ(watch.Watch({b}), 1u);
    tree.Write("a/three.txt");
    tree.Write("b/four.txt");
    EXPECT_EQ(Changes(watch), (std::set<std::string>{b}));
    // A watched directory that goes is a change, and is no longer watched.
    ASSERT_EQ(::unlink(tree.Path("b/four.txt").c_str()), 0);
    ASSERT_EQ(::rmdir(b.c_str()), 0);
    EXPECT_EQ(Changes(watch), (std::set<std::string>{b}));
    EXPECT_EQ(watch.Watch({b, tree.Path("gone")}), 0u);
}
