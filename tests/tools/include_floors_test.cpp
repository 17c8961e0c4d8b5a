// The include check over small trees of its own: it passes a sound tree and names each kind of
// fault, where it stands.
#include <sstream>
#include <utility>

#include <gtest/gtest.h>

#include "support/temp_tree.h"
#include "tools/include_floors.h"

namespace {

struct Case {
    const char* Name;
    const char* Floors;
    std::vector<std::pair<const char*, const char*>> Files;  // path, content
    std::vector<std::string> Problems;
};

const Case kCases[] = {
    {"SoundTree",
     "base  # the bottom\n\nmid\ntop\n",
     {{"base/c.h", "#pragma once\n"},
      {"mid/b.h", "#include \"base/c.h\"\n"},
      {"top/a.cpp",
       "#include \"top/a.h\"\n#include <vector>\n#include \"mid/b.h\"\n  #  include \"base/c.h\"\n"
       "#include \"a.moc\"\n"},
      {"top/a.h", "#include \"b.h\"\n"},  // no top/b.h, so the one below the root, if any
      {"top/ignored.txt", "#include \"base/c.h\"\n#include \"top/a.h\"\n"}},
     {}},
    {"UpwardInclude",
     "base\ntop\n",
     {{"base/c.h", "// the second line runs up\n#include \"top/t.h\"\n"}, {"top/t.h", ""}},
     {"base/c.h:2: base includes top/t.h, a floor above it"}},
    {"LoopOnOneFloor",
     "x y\n",
     {{"x/a.h", "#include \"y/b.h\"\n"}, {"y/b.h", "#include \"x/c.h\"\n"}, {"x/c.h", ""}},
     {"folders include each other in a loop: x -> y (x/a.h:1), y -> x (y/b.h:1)"}},
    {"LoopAcrossFloorsIsAlsoUpward",
     "low\nhigh\n",
     {{"low/l.cpp", "#include \"high/h.h\"\n"},
      {"high/h.h", "#include \"low/l.h\"\n"},
      {"low/l.h", ""}},
     {"folders include each other in a loop: high -> low (high/h.h:1), low -> high (low/l.cpp:1)",
      "low/l.cpp:1: low includes high/h.h, a floor above it"}},
    {"NestedFolderIsAFolderOfItsOwn",
     "platform\nplatform/qt\n",
     {{"platform/p.cpp", "#include \"platform/qt/q.h\"\n"}, {"platform/qt/q.h", ""}},
     {"platform/p.cpp:1: platform includes platform/qt/q.h, a floor above it"}},
    {"TheFileBesideComesFirst",
     "x\n.\n",
     {{"x/a.cpp", "#include \"b.h\"\n"}, {"x/b.h", ""}, {"b.h", ""}},
     {}},
    {"TheRootIsAFolder",
     "x\n.\n",
     {{"x/a.cpp", "#include \"top.h\"\n"}, {"top.h", ""}},
     {"x/a.cpp:1: x includes top.h, a floor above it"}},
    {"FolderOnNoFloorAndFloorWithoutFolder",
     "base gone\n",
     {{"base/c.h", ""}, {"extra/e.cpp", "#include \"base/c.h\"\n"}},
     {"extra: on no floor", "gone: on a floor, but there is no such folder"}},
};

class IncludeFloors : public testing::TestWithParam<Case> {};

TEST_P(IncludeFloors, NamesEachProblem) {
    const Case& c = GetParam();
    TempTree tree;
    for (const auto& [path, content] : c.Files) tree.Write(path, content);
    std::istringstream floors(c.Floors);
    EXPECT_EQ(CheckIncludeFloors(tree.Root(), ReadFloors(floors)), c.Problems);
}

INSTANTIATE_TEST_SUITE_P(Trees, IncludeFloors, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return info.param.Name; });

}  // namespace
