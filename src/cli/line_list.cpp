// vaskor-find --lines: the Line List that FileView builds for one file, printed one entry a
// line, with the number of occurrences last; or as JSON Lines, one object per entry.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "base/limits.h"
#include "cli/cli_host.h"
#include "cli/output.h"
#include "filelist/listexport.h"
#include "platform/openfile.h"
#include "search/gather.h"
#include "search/linelist.h"
#include "search/scanner.h"

namespace {

constexpr int ExitUsage = 2;

void PrintEntry(const LineListCollector::Entry& entry, bool positions, Output& out) {
    std::string line;
    if (positions) {
        char prefix[80];
        std::snprintf(prefix, sizeof prefix, "%" PRId64 ":%" PRId64 ":%" PRId64 "\t",
                      entry.Item.Line, entry.Item.Column, entry.Item.Length);
        line = prefix;
    }
    line += entry.Text;
    out.WriteRecord(line);
}

}  // namespace

int PrintLineList(const std::string& file, const CriteriaFields& fields, bool positions,
                  bool json) {
    CliHost host(false);
    if (fields.SearchText.size() > limits::SearchTextLimit) {
        host.ReportError("Search text too long!\t");
        return 1;
    }
    // Opened without blocking and refused unless it is a regular file: a FIFO would hang the
    // read, a directory or a device has no lines.
    RegularFile opened = OpenRegularFile(file);
    if (!opened.Fd) {
        std::fprintf(stderr, "vaskor-find: %s: %s\n", file.c_str(),
                     opened.NotRegular ? "not a regular file" : "cannot be read");
        return ExitUsage;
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
        fields.SearchText.empty()
            ? 0
            : ScanOpenFile(scanner, opened.Fd.Get(), opened.Size, file, fields.SearchText, options);
    Output out;
    for (const LineListCollector::Entry& entry : entries.Entries) {
        if (json)
            out.WriteRecord(
                JsonLineEntry(entry.Item.Line, entry.Item.Column, entry.Item.Length, entry.Text));
        else
            PrintEntry(entry, positions, out);
    }
    // Every JSON line is an entry; the count is the plain form's last line.
    if (!json) out.Write("Matches: " + std::to_string(found) + "\n");
    if (int error = out.Finish()) return Output::ReportFailure(error);
    return 0;
}
