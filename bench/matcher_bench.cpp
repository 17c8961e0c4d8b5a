// Throughput of the content test: a 60 KB chunk of English-like prose and C-like source in
// cache, searched for texts that do not occur in it, on each code path the processor offers.
#include <benchmark/benchmark.h>

#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "search/bytescan.h"
#include "search/criteria.h"
#include "search/matcher.h"

namespace {

// Words of ordinary prose and source code; none holds "b", vowels and "t" in a row, so that
// the Regular 'b[aeiou]*t' finds nothing.
const char* const Words[] = {
    "the",     "of",       "and",    "to",          "in",     "is",      "that",   "for",
    "it",      "as",       "was",    "with",        "he",     "on",      "are",    "this",
    "they",    "be",       "at",     "one",         "have",   "from",    "or",     "had",
    "by",      "word",     "what",   "all",         "were",   "we",      "when",   "your",
    "can",     "said",     "there",  "use",         "an",     "each",    "which",  "she",
    "do",      "how",      "their",  "if",          "will",   "up",      "other",  "many",
    "then",    "them",     "these",  "so",          "some",   "her",     "would",  "make",
    "like",    "him",      "into",   "time",        "has",    "look",    "two",    "more",
    "write",   "go",       "see",    "number",      "no",     "way",     "could",  "people",
    "my",      "than",     "first",  "water",       "been",   "call",    "who",    "oil",
    "now",     "find",     "long",   "down",        "day",    "did",     "get",    "come",
    "made",    "may",      "part",   "over",        "new",    "sound",   "take",   "only",
    "little",  "work",     "know",   "place",       "year",   "live",    "me",     "back",
    "give",    "most",     "very",   "after",       "thing",  "our",     "just",   "name",
    "good",    "sentence", "man",    "think",       "say",    "great",   "where",  "help",
    "through", "much",     "before", "line",        "right",  "too",     "mean",   "old",
    "any",     "same",     "tell",   "boy",         "follow", "came",    "want",   "show",
    "also",    "around",   "form",   "three",       "small",  "set",     "put",    "end",
    "does",    "another",  "well",   "large",       "must",   "big",     "even",   "such",
    "because", "turn",     "here",   "why",         "ask",    "went",    "men",    "read",
    "int",     "return",   "const",  "std::string", "size_t", "if (",    "else",   "while",
    "for (",   "nullptr",  "struct", "static",      "void",   "char*",   "buffer", "length",
    "count",   "offset",   "{",      "}",           "= 0;",   "++i)",    "->",     "==",
    "Scanner", "Line",     "File",   "The",         "When",   "Options", "Result", "Table",
};

std::string MakeChunk() {
    std::mt19937 rng(2026);
    std::geometric_distribution<int> rank(0.06);
    const int wordCount = static_cast<int>(sizeof Words / sizeof Words[0]);
    std::string text;
    std::size_t lineStart = 0;
    while (text.size() < 60 * 1024) {
        text += Words[rank(rng) % wordCount];
        if (text.size() - lineStart > 60 + rng() % 20) {
            text += rng() % 3 == 0 ? ".\n" : "\n";
            lineStart = text.size();
            if (rng() % 4 == 0) text += "    ";
        } else {
            text += rng() % 9 == 0 ? ", " : " ";
        }
    }
    text.resize(60 * 1024);
    return text;
}

const std::string& Chunk() {
    static const std::string chunk = MakeChunk();
    return chunk;
}

// One line of 60,000 "a" and its line feed: the restarts of a pattern that begins with a
// repeat run over all of it.
const std::string& LongLine() {
    static const std::string line = std::string(60000, 'a') + "\n";
    return line;
}

void SearchIn(benchmark::State& state, const std::string& text, const char* needle, int options) {
    const auto level = static_cast<ScanLevel>(state.range(0));
    if (!UseScanLevel(level)) {
        state.SkipWithError("processor lacks this level");
        return;
    }
    TextMatcher matcher;
    PrepareMatcher(matcher, needle, options);
    int length = 0;
    if (FindNext(matcher, text, length) >= 0) throw std::logic_error("the chunk holds the needle");
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindNext(matcher, text, length));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(ScanLevelName(level));
}

void Search(benchmark::State& state, const char* needle, int options) {
    SearchIn(state, Chunk(), needle, options);
}

void PlainCase(benchmark::State& s) {
    Search(s, "quetzalmarmot", TextCase);
}
void PlainNoCase(benchmark::State& s) {
    Search(s, "quetzalmarmot", 0);
}
void CommonLettersCase(benchmark::State& s) {
    Search(s, "aretinoleth", TextCase);
}
void CommonLettersNoCase(benchmark::State& s) {
    Search(s, "aretinoleth", 0);
}
void RegularCase(benchmark::State& s) {
    Search(s, "b[aeiou]*t", TextRegular | TextCase);
}
void RegularNoCase(benchmark::State& s) {
    Search(s, "b[aeiou]*t", TextRegular);
}
// A repeat at the start that runs to the end of every line, and its plain counterpart whose
// runs are short: the first must not cost more than a few times the second.
void RegularNegatedRunToLineEnd(benchmark::State& s) {
    Search(s, "[!~]*QQQ", TextRegular);
}
void RegularShortRuns(benchmark::State& s) {
    Search(s, "e*QQQ", TextRegular);
}
void RegularRepeatOverALongLine(benchmark::State& s) {
    SearchIn(s, LongLine(), "a*b", TextRegular);
}

}  // namespace

#define LEVELS ->Arg(2)->Arg(1)->Arg(0)
BENCHMARK(PlainCase) LEVELS;
BENCHMARK(PlainNoCase) LEVELS;
BENCHMARK(CommonLettersCase) LEVELS;
BENCHMARK(CommonLettersNoCase) LEVELS;
BENCHMARK(RegularCase) LEVELS;
BENCHMARK(RegularNoCase) LEVELS;
BENCHMARK(RegularNegatedRunToLineEnd)->Arg(2);
BENCHMARK(RegularShortRuns)->Arg(2);
BENCHMARK(RegularRepeatOverALongLine)->Arg(2);
