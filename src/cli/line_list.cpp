// vaskor-find --lines: the Line List that FileView builds for one file.
#include <cstdio>
#include <string>

#include "search/gather.h"

int PrintLineList(const std::string&, const CriteriaFields&, bool) {
    std::fputs("vaskor-find: --lines is not available yet\n", stderr);
    return 2;
}
