// The engine under EditView on a text at the editor's limit: decoding and encoding a file's
// bytes, a Find step down and up, Replace All in memory with one hit and with thousands, and
// the offset conversion a selection needs; and a save of 60 KB through the atomic replace on
// the file system of the temporary directory.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/editfile.h"
#include "platform/textfile.h"
#include "search/findreplace.h"

namespace {

// 60 KB of lines of UTF-8 text with CR LF line ends; "needle" stands once near the end.
std::string Text(std::size_t size, const std::string& word) {
    const std::string line =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus der Stadt, " +
        word + " und so weiter.\r\n";
    std::string text;
    while (text.size() + line.size() < size - 16) text += line;
    text += "needle\r\n";
    return text;
}

const TextFormat kFormat{TextEncoding::Utf8, LineEnds::CrLf};

void BM_DecodeEncode(benchmark::State& state) {
    const std::string bytes = Text(limits::EditorLimit - 1, "word");
    for (auto _ : state) {
        const FileText text = DecodeFileText(bytes);
        std::string back;
        EncodeFileText(text.Text, text.Format, back);
        benchmark::DoNotOptimize(back.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes.size()));
}
BENCHMARK(BM_DecodeEncode);

void BM_SearchStep(benchmark::State& state) {
    MemoryEditBuffer edit(Text(limits::EditorLimit - 1, "word"), kFormat);
    const bool down = state.range(0) == 1;
    FindReplaceState find;
    find.RegularMode = state.range(1) == 1;
    const FindRequest request{find.RegularMode ? "n[aeiou]*dle" : "needle", "", down, true, false};
    for (auto _ : state) {
        find.Position = down ? 0 : edit.Bytes().size();
        benchmark::DoNotOptimize(SearchStep(edit, find, request, SearchAction::FindNext));
    }
}
BENCHMARK(BM_SearchStep)->ArgsProduct({{1, 0}, {0, 1}})->ArgNames({"down", "regular"});

void BM_ReplaceAll(benchmark::State& state) {
    const std::string bytes = Text(limits::EditorLimit - 1, state.range(0) == 1 ? "word" : "needle");
    FindReplaceState find;
    int replaced = 0;
    for (auto _ : state) {
        MemoryEditBuffer edit(bytes, kFormat);
        replaced = ReplaceAllInEditView(edit, find, {"needle", "pin", true, false, false});
    }
    state.counters["replacements"] = replaced;
}
BENCHMARK(BM_ReplaceAll)->Arg(1)->Arg(0)->ArgName("one_hit")->Unit(benchmark::kMillisecond);

void BM_ShownRangeAtTheEnd(benchmark::State& state) {
    const std::string bytes = Text(limits::EditorLimit - 1, "word");
    const TextRange range{bytes.size() - 8, bytes.size() - 2};
    for (auto _ : state) benchmark::DoNotOptimize(ShownRangeOf(bytes, kFormat, range));
}
BENCHMARK(BM_ShownRangeAtTheEnd);

void BM_SaveEditFile(benchmark::State& state) {
    std::string dir = (std::filesystem::temp_directory_path() / "vaskor-bench-XXXXXX").string();
    if (::mkdtemp(dir.data()) == nullptr) {
        state.SkipWithError("no temporary directory");
        return;
    }
    const std::string path = dir + "/f.txt";
    const std::string bytes = Text(60 * 1024, "word");
    for (auto _ : state) {
        if (SaveEditFile(path, bytes).Result != 1) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveEditFile)->Unit(benchmark::kMillisecond);

}  // namespace
