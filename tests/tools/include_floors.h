// The include check of the source tree: every folder stands on a floor, an include goes to its
// own floor or one below, and no folders include each other in a loop.
#pragma once

#include <istream>
#include <string>
#include <vector>

// The floors, lowest first, each a list of folders relative to the tree's root ("." is the root
// itself; a nested folder such as "platform/qt" is a folder of its own).
using Floors = std::vector<std::vector<std::string>>;

// Reads floors from a text of one floor a line, its folders separated by blanks; "#" starts a
// comment, and blank lines are passed over.
Floors ReadFloors(std::istream& in);

// Checks the #include "..." lines of the .h and .cpp files below root. An include names the
// file beside the including one, else the file below root, as the compiler finds them; one
// that names neither (a generated or a library's header) is no edge. Returns one line per
// problem, sorted: a folder of sources on no floor, a floor's folder that does not exist, an
// include running up to a higher floor, a loop of folders. None: the tree is sound.
std::vector<std::string> CheckIncludeFloors(const std::string& root, const Floors& floors);
