// Fuzzes the file text scanner: a file of any bytes, searched in search, line-list and
// context mode with small reads so that chunking is exercised. Checks the Line List limits
// and that search mode finds a file exactly when line-list mode finds an occurrence.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "search/criteria.h"
#include "search/scanner.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

class Quiet : public ErrorReporter {
  public:
    void ReportError(const std::string&) override {}
};

class Pane : public EditViewSink {
  public:
    void ShowText(std::string_view text, std::optional<TextEncoding>, std::size_t start,
                  std::size_t length) override {
        Check(start <= text.size() && length <= text.size() - start);
    }
};

const std::string& FilePath() {
    static const std::string path = "/tmp/vaskor-scanner-fuzz-" + std::to_string(getpid());
    return path;
}

bool WriteFile(const std::uint8_t* data, std::size_t size) {
    std::FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int options = data[0] & 7;
    const std::size_t chunkSize = 1 + data[1] * 2;
    const std::size_t patternLength = std::min<std::size_t>(data[2] % 32, size - 4);
    const std::string text(reinterpret_cast<const char*>(data + 4), patternLength);
    if (!WriteFile(data + 4 + patternLength, size - 4 - patternLength)) return 0;

    Quiet quiet;
    Scanner scanner;
    scanner.Errors = &quiet;
    scanner.ChunkSize = chunkSize;
    const std::int64_t found = ScanFile(scanner, FilePath(), text, options);

    LineListCollector list;
    scanner.Mode = ScanMode::LineList;
    scanner.FileViewExists = true;
    scanner.LineList = &list;
    const std::int64_t count = ScanFile(scanner, FilePath(), text, options);
    Check(list.Entries.size() <= 1000);
    Check((found > 0) == (count > 0));
    for (const auto& e : list.Entries) {
        Check(e.Text.size() <= 250);
        Check(e.Item.Line >= 1 && e.Item.Column >= 0 && e.Item.Length >= 0);
    }

    Pane pane;
    scanner.Mode = ScanMode::Context;
    scanner.EditView = &pane;
    scanner.Context = {1 + data[3] % 16, 1 + data[3] / 16, 1 + data[3] % 20, data[3] % 7, 3};
    ScanFile(scanner, FilePath(), "\n", TextCase);
    return 0;
}
