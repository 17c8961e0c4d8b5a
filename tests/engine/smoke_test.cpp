/*
 * Writes one file in a subdirectory and reads it back.
 */
#include <gtest/gtest.h>

#include "support/temp_tree.h"

TEST(TempTree, WritesFiles) {
    TempTree tree;
    EXPECT_EQ(ReadWholeFile(tree.Write("a/b.txt", "x")), "x");
}
