// The file text scanner. Until the content test exists every file passes, as for an empty
// search text.
#include "search/scanner.h"

std::int64_t ScanFile(Scanner&, const std::string& path, std::string_view, int) {
    return path.empty() ? 0 : 1;
}
