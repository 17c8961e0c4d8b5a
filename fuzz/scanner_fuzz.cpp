// Fuzzes the file text scanner: a file of any bytes, plain or behind a byte-order mark (UTF-8,
// or UTF-16 either as raw units or with each byte spread into a unit), searched in search,
// line-list and context mode with small reads so that chunking is exercised. Checks the Line
// List limits, that search mode finds a file exactly when line-list mode finds an occurrence,
// and that a UTF-16 file gives the Line List of its UTF-8 twin, positions in its own bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "marked_file.h"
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

// The file each input is written to, removed when the fuzzer ends.
const std::string& FilePath() {
    static const struct Scratch {
        std::string Path = "/tmp/vaskor-scanner-fuzz-" + std::to_string(getpid());
        ~Scratch() { ::unlink(Path.c_str()); }
    } scratch;
    return scratch.Path;
}

bool WriteFile(const std::string& bytes) {
    std::FILE* f = std::fopen(FilePath().c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

struct Scan {
    std::int64_t Found = 0;
    std::int64_t Count = 0;
    LineListCollector List;
};

Scan ScanBoth(const std::string& file, const std::string& text, int options,
              std::size_t chunkSize) {
    Scan out;
    if (!WriteFile(file)) return out;
    Quiet quiet;
    Scanner scanner;
    scanner.Errors = &quiet;
    scanner.ChunkSize = chunkSize;
    out.Found = ScanFile(scanner, FilePath(), text, options);
    scanner.Mode = ScanMode::LineList;
    scanner.FileViewExists = true;
    scanner.LineList = &out.List;
    out.Count = ScanFile(scanner, FilePath(), text, options);
    Check(out.List.Entries.size() <= 1000);
    Check((out.Found > 0) == (out.Count > 0));
    for (const auto& e : out.List.Entries) {
        Check(e.Text.size() <= 250);
        Check(e.Item.Line >= 1 && e.Item.Column >= 0 && e.Item.Length >= 0);
    }
    return out;
}

// The characters that begin in utf8[0, n): each is one UTF-16 unit here (none lies above
// U+00FF).
std::int64_t Leads(std::string_view utf8, std::size_t n) {
    std::int64_t leads = 0;
    for (std::size_t i = 0; i < n; ++i)
        leads += (static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80;
    return leads;
}

// A spread UTF-16 file against the same text in UTF-8 behind its mark: where no line is too long
// for a read, no NUL ends a chunk's text early and the text cannot span lines (which chunks would
// cut differently), both give the same entries.
void CompareWithTwin(const std::string& body, const std::string& text, int options,
                     std::size_t chunkSize, const Scan& wide) {
    if ((options & TextRegular) != 0 || text.find('\n') != std::string::npos ||
        body.find('\0') != std::string::npos)
        return;
    std::string utf8;
    std::size_t line = 0, longest = 0;
    for (const char c : body) {
        AppendChar(static_cast<unsigned char>(c), TextEncoding::Utf8, utf8);
        line = c == '\n' ? 0 : line + 1;
        longest = std::max(longest, line);
    }
    if (2 * (longest + 1) >= chunkSize) return;
    const Scan twin = ScanBoth("\xEF\xBB\xBF" + utf8, text, options, chunkSize);
    Check(twin.Count == wide.Count);
    Check(twin.List.Entries.size() == wide.List.Entries.size());
    for (std::size_t i = 0; i < twin.List.Entries.size(); ++i) {
        const LineListItem& item = twin.List.Entries[i].Item;
        const LineListItem& w = wide.List.Entries[i].Item;
        Check(twin.List.Entries[i].Text == wide.List.Entries[i].Text);
        Check(item.Line == w.Line);
        // The UTF-16 positions take the characters the UTF-8 ones cut whole.
        const std::string_view rest =
            std::string_view(utf8).substr(ByteOffsetOfLine(utf8, {}, item.Line));
        const auto column = static_cast<std::size_t>(item.Column);
        const bool inside =
            column < rest.size() && (static_cast<unsigned char>(rest[column]) & 0xC0) == 0x80;
        const std::int64_t start = 2 * (Leads(rest, column) - (inside ? 1 : 0));
        const std::int64_t end = 2 * Leads(rest, column + static_cast<std::size_t>(item.Length));
        Check(w.Column == start);
        Check(w.Length == end - start);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const int options = data[0] & 7;
    const FileForm form = FormOf(data[0] >> 3);
    const bool big = (data[0] & 0x20) != 0;
    const std::size_t chunkSize = 1 + data[1] * 2;
    const std::size_t patternLength = std::min<std::size_t>(data[2] % 32, size - 4);
    const std::string text(reinterpret_cast<const char*>(data + 4), patternLength);
    const std::string body(reinterpret_cast<const char*>(data + 4 + patternLength),
                           size - 4 - patternLength);
    const Scan scan = ScanBoth(MarkedFile(form, body, big), text, options, chunkSize);
    if (form == FileForm::Utf16Spread) CompareWithTwin(body, text, options, chunkSize, scan);

    if (!WriteFile(MarkedFile(form, body, big))) return 0;
    Quiet quiet;
    Scanner scanner;
    scanner.Errors = &quiet;
    scanner.ChunkSize = chunkSize;
    Pane pane;
    scanner.Mode = ScanMode::Context;
    scanner.FileViewExists = true;
    scanner.EditView = &pane;
    scanner.Context = {1 + data[3] % 16, 1 + data[3] / 16, 1 + data[3] % 20, data[3] % 7, 3};
    ScanFile(scanner, FilePath(), "\n", TextCase);
    return 0;
}
