// vaskor-find --lines: the Line List that FileView builds for one file, printed one entry a
// line, with the number of occurrences last.
#include <fcntl.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <string>

#include "cli/cli_host.h"
#include "platform/fd.h"
#include "search/gather.h"
#include "search/limits.h"
#include "search/linelist.h"
#include "search/scanner.h"

namespace {

bool CanRead(const std::string& file) {
    return UniqueFd(::open(file.c_str(), O_RDONLY | O_CLOEXEC)).Valid();
}

void PrintEntry(const LineListCollector::Entry& entry, bool positions) {
    if (positions)
        std::printf("%" PRId64 ":%" PRId64 ":%" PRId64 "\t", entry.Item.Line, entry.Item.Column,
                    entry.Item.Length);
    std::fwrite(entry.Text.data(), 1, entry.Text.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

int PrintLineList(const std::string& file, const CriteriaFields& fields, bool positions) {
    CliHost host(false);
    if (fields.SearchText.size() > limits::SearchTextLimit) {
        host.ReportError("Search text too long!\t");
        return 1;
    }
    if (!CanRead(file)) {
        std::fprintf(stderr, "vaskor-find: %s: cannot be read\n", file.c_str());
        return 2;
    }
    LineListCollector entries;
    Scanner scanner;
    scanner.Mode = ScanMode::LineList;
    scanner.Errors = &host;
    scanner.FileViewExists = true;
    scanner.LineList = &entries;
    const int options = (fields.Case ? TextCase : 0) | (fields.Word ? TextWord : 0) |
                        (fields.Regular ? TextRegular : 0);
    // FileView builds no Line List without a search text.
    std::int64_t found =
        fields.SearchText.empty() ? 0 : ScanFile(scanner, file, fields.SearchText, options);
    for (const LineListCollector::Entry& entry : entries.Entries) PrintEntry(entry, positions);
    std::printf("Matches: %" PRId64 "\n", found);
    std::fflush(stdout);
    return 0;
}
