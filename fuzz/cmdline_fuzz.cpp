// Fuzzes vaskor-find's command line, parsed in-process: any arguments, parsed over and over in
// one process. Checks that the result is one of the three the tool knows, and that a command
// line accepted holds to the main window's field limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/options.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The arguments, separated by 0 bytes.
    std::vector<std::string> args{"vaskor-find"};
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty() && args.size() < 40) {
        const std::size_t end = std::min(rest.find('\0'), rest.size());
        args.emplace_back(rest.substr(0, end));
        rest.remove_prefix(std::min(end + 1, rest.size()));
    }
    std::vector<const char*> argv;
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    argv.push_back(nullptr);

    CliOptions options;
    const int status = ParseCommandLine(static_cast<int>(args.size()), argv.data(), options);
    Check(status == -1 || status == 0 || status == 2);
    if (status == 0) Check(options.Help || options.Version);
    if (status != -1) return 0;
    Check(options.Fields.FileNames.size() <= limits::PatternListLimit);
    Check(!options.DefaultType || options.DefaultType->size() <= limits::DefaultTypeMax);
    if (options.ExcludeList) {
        Check(options.ExcludeList->size() <= limits::ExcludeListMax);
        for (const std::string& pattern : *options.ExcludeList)
            Check(!pattern.empty() && pattern.size() <= limits::ExcludePatternMax);
    }
    Check(options.Jobs >= 0 && options.Jobs <= 256);  // 0: the search and the machine choose
    Check(options.NamesGiven || options.Fields.FileNames.empty());
    return 0;
}
