// include-floors ROOT FLOORS: prints each problem of ROOT's includes against the floors in the
// file FLOORS (tools/include_floors.h) and exits 1 when there is one, 2 on a usage error.
#include <cstdio>
#include <fstream>

#include "tools/include_floors.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: include-floors ROOT FLOORS\n", stderr);
        return 2;
    }
    std::ifstream in(argv[2]);
    if (!in) {
        std::fprintf(stderr, "include-floors: cannot read %s\n", argv[2]);
        return 2;
    }
    const std::vector<std::string> problems = CheckIncludeFloors(argv[1], ReadFloors(in));
    for (const std::string& problem : problems) std::printf("%s\n", problem.c_str());
    return problems.empty() ? 0 : 1;
}
