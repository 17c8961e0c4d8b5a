// The scanner's reader of UTF-16 files: the chunks of whole units, each cut after its last line
// feed unit and decoded to UTF-8, searched as the byte reader searches its chunks.
#include <algorithm>

#include "base/limits.h"
#include "platform/mappedfile.h"
#include "platform/shownname.h"
#include "search/linelist.h"
#include "search/scanchunks.h"

std::int64_t ScanUtf16Chunks(Scanner& scanner, char* buffer, const ChunkSource& source,
                             const std::string& path, std::size_t readSize, int options) {
    const TextEncoding encoding = scanner.Mark.Encoding;
    const std::size_t unitRead = std::max<std::size_t>(readSize & ~std::size_t{1}, 2);
    DecodedChunk& decoded = scanner.m_decoded;
    scanner.Decoded = &decoded;
    const auto report = [&](const std::string& text) {
        if (scanner.Errors != nullptr) scanner.Errors->ReportError(text);
    };
    std::int64_t count = 0;
    auto next = static_cast<off_t>(scanner.Mark.Length);
    bool warnedLongLines = false;
    for (;;) {
        const off_t chunkStart = next;
        const char* data = nullptr;
        bool lastChunk = false;
        const ssize_t got = TakeChunk(source, buffer, unitRead,
                                      static_cast<std::uint64_t>(chunkStart), data, lastChunk);
        if (got == 0) break;
        if (got < 0) {
            report("Unable to read file");
            break;
        }
        const auto n = static_cast<std::size_t>(got);
        if (scanner.Interrupt && scanner.Interrupt->After(n)) {
            scanner.Interrupted = true;
            break;
        }
        std::size_t used = n;
        if (!lastChunk) {
            const std::size_t lf = LastLineFeedUnit({data, n}, encoding);
            if (lf == std::string_view::npos) {
                if (source.Map != nullptr && source.Map->Faulted()) break;
                report(NotTextMessage(path));
                break;
            }
            used = lf + 2;
            // The warning counts characters, two bytes each, as the Line List's entries do.
            if ((n - used) / 2 > limits::LineLengthLimit && scanner.Mode == ScanMode::LineList &&
                !warnedLongLines) {
                report(DisplayName(path) + ": Lines longer than 253!\nLines will be truncated!");
                warnedLongLines = true;
            }
        }
        next = chunkStart + static_cast<off_t>(used);
        decoded.Raw = std::string_view(data, used);
        MakeSearchedText(decoded.Raw, {encoding, LineEnds::Lf, false}, decoded.Text);
        if (lastChunk) {  // so that the last line ends with a line feed
            decoded.Text.Bytes += '\n';
            decoded.Text.Offsets.push_back(static_cast<std::uint32_t>(used));
        }
        const std::string_view chunk = decoded.Text.Bytes;
        scanner.LineMark = 0;
        if (scanner.Mode == ScanMode::Context && scanner.EditView != nullptr) {
            if (ContextChunk(scanner, next, path, chunk, chunkStart, lastChunk)) break;
            continue;
        }
        count += FindMatches(scanner, scanner.m_matcher, chunk, options);
        if (!scanner.Stop && scanner.FileViewExists && scanner.Mode != ScanMode::Search)
            AdvanceLineCount(chunk, scanner.LineMark, chunk.size() - 2, scanner.LineNumber);
        if (lastChunk || scanner.Stop) break;
    }
    scanner.Decoded = nullptr;
    return count;
}
