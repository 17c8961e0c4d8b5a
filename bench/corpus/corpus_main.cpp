// vaskor-corpus: writes one of the benchmark's deterministic source-like trees (a shape: many
// tiny files, a few huge ones, deep, flat, 200,000 files, or the mix of a real source tree with
// its one 1 GiB file) and the manifests of the files that hold the needle. Everything comes from
// one fixed-seed generator, so that two runs with the same shape and scale write the same bytes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

// StampHead writes this into the stamp, so raising it makes UpToDate reject corpora already on
// disk. Raise it with any change that alters the bytes written, such as a new word in a table or
// one more draw from the generator.
constexpr int CorpusVersion = 3;
constexpr std::uint64_t Seed = 0x5eed'cafe'f00d'2026ULL;
constexpr std::string_view Needle = "quetzalmarmot";
// Reported in the stamp as a word that no file holds. Generate fails if a pool or a planted line
// contains it in any mix of case.
constexpr std::string_view Absent = "aretinoleth";
// Entry 0 has to stay the all-lower-case spelling equal to Needle, and each other entry needs at
// least one capital: PlanNeedles uses entry 0 for the files that a case-sensitive search must find
// and the rest for those it must miss.
constexpr const char* const NeedleForms[] = {"quetzalmarmot", "QuetzalMarmot", "QUETZALMARMOT",
                                             "quetzalMarmot", "Quetzalmarmot"};
// WriteFile gathers about this much before it calls WriteAll, which keeps a 1 GiB file to roughly
// 128 writes.
constexpr std::size_t WriteChunk = 8u << 20;

// xoshiro256** seeded through splitmix64: the same numbers on every platform and library.
struct Rng {
    // The whole state of the generator. One Rng is passed by reference through every step, so each
    // draw shifts all the later ones: adding, dropping or reordering a draw changes the rest of
    // the corpus.
    std::uint64_t m_s[4];

    explicit Rng(std::uint64_t seed) {
        for (auto& s : m_s) {
            seed += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            s = z ^ (z >> 31);
        }
    }
    // k must lie between 1 and 63, since a shift by 64 is undefined; the callers pass 7 and 45.
    static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t Next() {
        std::uint64_t result = Rotl(m_s[1] * 5, 7) * 9;
        std::uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = Rotl(m_s[3], 45);
        return result;
    }
    // A number in [0, n); the bias of the modulus is far below anything a benchmark sees.
    std::uint64_t Below(std::uint64_t n) { return Next() % n; }
    // The shift keeps the top 53 bits, as many as a double holds exactly, and the factor 2^-53
    // brings them into [0, 1); 1.0 itself cannot come out.
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // A standard normal deviate (Box-Muller), written out so that no library's own
    // distribution changes the corpus.
    double Normal() {
        // Unit can return 0 but not 1, so the subtraction gives (0, 1] and the logarithm stays
        // finite. The first draw is taken in its own statement, which fixes which of the two draws
        // is the radius and which the angle.
        double u = 1.0 - Unit();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Unit());
    }
};

// Each entry must be non-empty and made of the letters a to z alone: capitals are made by adding
// 'A' - 'a' to a character without any test. The order counts too, since Word picks by index.
const char* const Words[] = {
    "the",    "of",     "and",    "to",      "in",     "is",     "that",   "for",    "it",
    "as",     "with",   "on",     "this",    "be",     "at",     "from",   "or",     "by",
    "not",    "but",    "all",    "when",    "can",    "each",   "which",  "if",     "will",
    "other",  "then",   "some",   "into",    "time",   "more",   "write",  "number", "no",
    "way",    "could",  "first",  "been",    "call",   "now",    "find",   "long",   "down",
    "get",    "made",   "part",   "over",    "new",    "take",   "only",   "little", "work",
    "know",   "place",  "year",   "back",    "give",   "most",   "very",   "after",  "thing",
    "just",   "name",   "good",   "line",    "right",  "mean",   "old",    "same",   "tell",
    "buffer", "count",  "index",  "value",   "result", "error",  "status", "list",   "node",
    "next",   "prev",   "head",   "tail",    "size",   "length", "offset", "start",  "end",
    "begin",  "file",   "path",   "dir",     "entry",  "table",  "record", "field",  "key",
    "item",   "data",   "info",   "flag",    "mode",   "state",  "config", "option", "parse",
    "read",   "open",   "close",  "flush",   "init",   "free",   "alloc",  "copy",   "move",
    "swap",   "sort",   "merge",  "split",   "join",   "match",  "search", "scan",   "walk",
    "visit",  "check",  "test",   "assert",  "log",    "debug",  "trace",  "warn",   "fail",
    "retry",  "lock",   "mutex",  "thread",  "queue",  "stack",  "heap",   "pool",   "cache",
    "hash",   "map",    "set",    "vector",  "string", "char",   "byte",   "word",   "block",
    "page",   "chunk",  "frame",  "packet",  "socket", "stream", "handle", "event",  "signal",
    "timer",  "clock",  "delay",  "timeout", "limit",  "range",  "width",  "height", "color",
    "font",   "window", "widget", "button",  "label",  "menu",   "dialog", "view",   "model",
    "layer",  "device", "driver", "kernel",  "module", "plugin", "server", "client", "request",
    "reply",  "header", "body",   "token",   "lexer",  "symbol", "scope",  "type",   "class",
    "method", "member",
};
constexpr std::size_t WordCount = sizeof Words / sizeof Words[0];

const char* const CKeywords[] = {"int",      "void",  "static", "const",  "return", "if",
                                 "else",     "while", "for",    "struct", "size_t", "char",
                                 "unsigned", "bool",  "switch", "case",   "break",  "auto"};
const char* const PyKeywords[] = {"def",   "return", "if",   "elif",  "else", "for",  "in",
                                  "while", "import", "from", "class", "self", "None", "with"};

// The values 0, 1 and 2 are also the indexes of the pools in Generate. Another style needs a
// larger array and loop there and a branch of its own in BuildPool.
enum class Style { Source, Python, Prose };

struct Extension {
    const char* m_name;
    Style m_style;
    // A share relative to the sum of all weights, which PickExtension adds up itself. The present
    // weights add up to 100, so each reads as a percentage.
    int m_weight;
};

// The style decides which pool a file is cut from and how its needle lines look. The shell and
// TOML files take the Python style, whose comment lines also start with '#'.
const Extension Extensions[] = {
    {"c", Style::Source, 18},   {"h", Style::Source, 12},   {"cpp", Style::Source, 8},
    {"hpp", Style::Source, 3},  {"py", Style::Python, 12},  {"txt", Style::Prose, 8},
    {"md", Style::Prose, 8},    {"js", Style::Source, 8},   {"rs", Style::Source, 5},
    {"go", Style::Source, 5},   {"java", Style::Source, 5}, {"sh", Style::Python, 3},
    {"toml", Style::Python, 2}, {"html", Style::Prose, 3},
};

const char* Word(Rng& rng) {
    return Words[rng.Below(WordCount)];
}

// An identifier of one to three words, in one of the ways source code spells them.
void AppendIdentifier(Rng& rng, std::string& out) {
    std::uint64_t parts = 1 + rng.Below(3);
    // For the words buffer and count, 0 gives buffer_count, 1 bufferCount, 2 BUFFER_COUNT and 3
    // buffercount. Because 1 and 3 put words together with nothing between them, a needle could in
    // principle arise from harmless words, which is why BuildPool searches the finished text.
    std::uint64_t spelling = rng.Below(4);
    for (std::uint64_t i = 0; i < parts; ++i) {
        std::string w = Word(rng);
        if (i > 0 && spelling == 0) out += '_';
        if (i > 0 && spelling == 1) w[0] = static_cast<char>(w[0] - 'a' + 'A');
        if (spelling == 2) {
            for (auto& c : w) c = static_cast<char>(c - 'a' + 'A');
            if (i > 0) out += '_';
        }
        out += w;
    }
}

// Line lengths of ordinary text: mostly 20 to 80 columns, now and then a long one.
std::size_t LineTarget(Rng& rng) {
    // One line in twenty aims at 100 to 219 columns, the others at 12 to 81. The callers test the
    // target before each token, so a line may run past it by its last token.
    if (rng.Below(20) == 0) return 100 + rng.Below(120);
    return 12 + rng.Below(70);
}

// One line in ten is a comment, one in ten a closing brace, and the others are a run of random
// tokens that looks like code but need not parse. Exactly one line feed is appended, at the end,
// which is what BuildPool's line starts rest on.
void AppendSourceLine(Rng& rng, std::string& out) {
    std::size_t start = out.size();
    std::size_t target = LineTarget(rng);
    // An indent of 0, 4, 8 or 12 columns. It counts towards the target, as start was taken before
    // it.
    out.append(4 * rng.Below(4), ' ');
    std::uint64_t kind = rng.Below(10);
    if (kind == 0) {
        out += "// ";
        while (out.size() - start < target) (out += Word(rng)) += ' ';
        // Turns the trailing space into the line feed. If the indent and the slashes already reach
        // the target, for example 12 + 3 columns against a target of 12, no word is added and the
        // space after the slashes is the one replaced.
        out.back() = '\n';
        return;
    }
    if (kind == 1) {
        out += "}\n";
        return;
    }
    while (out.size() - start < target) {
        // Out of eight: two for a keyword, three for an identifier with an operator, one for a
        // number and two for a plain identifier.
        std::uint64_t t = rng.Below(8);
        if (t < 2) {
            out += CKeywords[rng.Below(std::size(CKeywords))];
            out += ' ';
        } else if (t < 5) {
            AppendIdentifier(rng, out);
            static const char* const Ops[] = {" = ", "(",    ", ", "->", ".",
                                              " + ", " == ", "[",  "] "};
            out += Ops[rng.Below(std::size(Ops))];
        } else if (t < 6) {
            out += std::to_string(rng.Below(4096));
            out += ' ';
        } else {
            AppendIdentifier(rng, out);
            out += ' ';
        }
    }
    out += rng.Below(3) == 0 ? ") {\n" : ");\n";
}

// Works as AppendSourceLine does, with one comment line in eight and a separator after each word
// or identifier in place of the operators and numbers.
void AppendPythonLine(Rng& rng, std::string& out) {
    std::size_t start = out.size();
    std::size_t target = LineTarget(rng);
    out.append(4 * rng.Below(4), ' ');
    if (rng.Below(8) == 0) {
        out += "# ";
        while (out.size() - start < target) (out += Word(rng)) += ' ';
        out.back() = '\n';
        return;
    }
    while (out.size() - start < target) {
        if (rng.Below(4) == 0) {
            out += PyKeywords[rng.Below(std::size(PyKeywords))];
        } else {
            AppendIdentifier(rng, out);
        }
        static const char* const Seps[] = {" ", " = ", "(", ", ", ".", "): ", " + ", "['", "'] "};
        out += Seps[rng.Below(std::size(Seps))];
    }
    out += '\n';
}

void AppendProseLine(Rng& rng, std::string& out) {
    std::size_t start = out.size();
    std::size_t target = LineTarget(rng);
    if (rng.Below(12) == 0) out += "## ";
    // Set for the first word of the line and again after each full stop, so that a new sentence
    // starts with a capital.
    bool capital = true;
    while (out.size() - start < target) {
        std::string w = Word(rng);
        if (capital) w[0] = static_cast<char>(w[0] - 'a' + 'A');
        // Drawn before the separator, because it settles both: a true value ends this word with a
        // full stop and capitalises the next one.
        capital = rng.Below(10) == 0;
        out += w;
        out += capital ? ". " : (rng.Below(12) == 0 ? ", " : " ");
    }
    // The shortest target, 12, exceeds the three columns of the heading mark, so at least one word
    // and its separator were added and the last character is a space to replace.
    out.back() = '\n';
}

// Folds ASCII letters for the case-insensitive checks.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The needle must already be in lower case, since only the text is folded. Folding makes a full
// copy of the text, 4 MB or so for a pool.
bool HoldsFolded(std::string_view text, std::string_view lowerNeedle) {
    return Lower(text).find(lowerNeedle) != std::string::npos;
}

// A few megabytes of lines in one style. Files are cut from it at line starts, read round
// and round; no match can cross a line feed, so a pool free of both needles keeps every file
// cut from it free of them.
struct Pool {
    std::string m_text;
    // Offsets into m_text at which a line begins, in rising order and starting with 0. A reader
    // that starts at one of them begins its file with a whole line.
    std::vector<std::size_t> m_lineStarts;
};

// Fills the pool with lines until it holds at least the given bytes, one line in ten being blank.
// Returns 1, or -1 when the text contains either word in any case; the line starts are not filled
// in then. The pool is expected to be empty on entry.
int BuildPool(Rng& rng, Style style, std::size_t bytes, Pool& pool) {
    // The extra room takes the last line, which is begun below the limit and runs past it.
    pool.m_text.reserve(bytes + 512);
    while (pool.m_text.size() < bytes) {
        if (rng.Below(10) == 0) {
            pool.m_text += '\n';
            continue;
        }
        if (style == Style::Source) AppendSourceLine(rng, pool.m_text);
        if (style == Style::Python) AppendPythonLine(rng, pool.m_text);
        if (style == Style::Prose) AppendProseLine(rng, pool.m_text);
    }
    if (HoldsFolded(pool.m_text, Needle) || HoldsFolded(pool.m_text, Absent)) return -1;
    pool.m_lineStarts.push_back(0);
    // Stops one short of the end, so the closing line feed adds no start: m_text.size() would be
    // an offset with nothing to read.
    for (std::size_t i = 0; i + 1 < pool.m_text.size(); ++i)
        if (pool.m_text[i] == '\n') pool.m_lineStarts.push_back(i + 1);
    return 1;
}

// Reads a pool round and round from a line start.
struct PoolReader {
    const Pool* m_pool;
    // Between calls this is a line start, and below the size of the text. Take relies on that and
    // restores it.
    std::size_t m_at;

    // Appends at least n bytes and then up to the end of the line.
    void Take(std::string& out, std::size_t n) {
        const std::string& text = m_pool->m_text;
        // Copies in pieces because a request may pass the end of the pool, even many times over
        // for a large file. With the pool "ab\ncd\n", m_at 3 and n 4, the first piece is "cd\n",
        // the position wraps to 0, the second piece is "a", and the code below adds "b\n": six
        // bytes in all, leaving m_at at 3.
        while (n > 0) {
            std::size_t piece = std::min(n, text.size() - m_at);
            out.append(text, m_at, piece);
            m_at += piece;
            n -= piece;
            if (m_at == text.size()) m_at = 0;
        }
        // The position is 0 here only if the text was read exactly to its end, which is a line
        // feed, or if nothing was asked for; either way the output needs no completion.
        if (m_at == 0) return;
        // A line feed is always found, since the pool's text ends with one. When the request
        // happened to end at a line boundary, this adds the whole next line.
        std::size_t eol = text.find('\n', m_at);
        out.append(text, m_at, eol + 1 - m_at);
        m_at = eol + 1 == text.size() ? 0 : eol + 1;
    }
};

// Closes the descriptor on every way out of a scope, early returns included. A negative value
// means that nothing was opened.
struct Fd {
    int m_fd = -1;
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
};

// Repeats until all the data is out, as write may accept only part of it. Returns 1 or -1, the
// convention of the int functions here, whose callers test for a negative value.
int WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) return -1;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return 1;
}

// A line that holds the needle, spelled as given, inside ordinary text of the file's style.
std::string NeedleLine(Rng& rng, Style style, std::string_view form) {
    std::string line;
    if (style == Style::Prose) {
        line = "See ";
        line += form;
        line += " in the ";
        line += Word(rng);
        line += " section.\n";
    } else if (style == Style::Python) {
        line = "    ";
        line += form;
        line += "_";
        line += Word(rng);
        line += " = None  # keep\n";
    } else {
        line = "    /* ";
        line += form;
        line += ": ";
        line += Word(rng);
        line += " ";
        line += Word(rng);
        line += " */\n";
    }
    return line;
}

struct Plant {
    // Counted in bytes taken from the pool, without the planted lines before it. It must be below
    // the size of the file.
    std::uint64_t m_offset;
    std::string m_line;
};

// Writes size bytes (to the next line end) cut from the pool, with the planted lines put in
// at their offsets, in big writes.
int WriteFile(const std::string& path, PoolReader reader, std::uint64_t size,
              std::vector<Plant> plants) {
    Fd fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (fd.m_fd < 0) return -1;
    // The loop below looks only at the next plant, so they have to come in rising order of offset.
    std::sort(plants.begin(), plants.end(),
              [](const Plant& a, const Plant& b) { return a.m_offset < b.m_offset; });
    std::string buffer;
    buffer.reserve(std::min<std::uint64_t>(size, WriteChunk) + 4096);
    // Counts pool bytes alone. Planted lines come on top of size, which is one reason why Generate
    // asks the file system for the final sizes.
    std::uint64_t produced = 0;
    std::size_t nextPlant = 0;
    while (produced < size || nextPlant < plants.size()) {
        std::uint64_t goal = std::min<std::uint64_t>(size, produced + WriteChunk);
        // Stops the cut at the next plant. With size 100 and a plant at 40, Take is asked for 40
        // bytes and may end its line at 63; the planted line follows there, then Take is asked for
        // the remaining 37 and again finishes its line.
        if (nextPlant < plants.size()) goal = std::min(goal, plants[nextPlant].m_offset);
        std::size_t before = buffer.size();
        if (goal > produced) reader.Take(buffer, goal - produced);
        produced += buffer.size() - before;
        // Takes in each plant that the finished line has already passed, not just the one aimed
        // at. A plant at offset 0 goes in before any pool text. As Take stops only after a line
        // feed, planted lines always start at a line start.
        while (nextPlant < plants.size() && plants[nextPlant].m_offset <= produced) {
            buffer += plants[nextPlant++].m_line;
        }
        if (buffer.size() >= WriteChunk) {
            if (WriteAll(fd.m_fd, buffer) < 0) return -1;
            buffer.clear();
        }
    }
    // Writes the remainder that did not fill a chunk; an empty buffer counts as success.
    return WriteAll(fd.m_fd, buffer);
}

enum class DirModel {
    Random,  // each directory below one chosen at random among those made before it
    Levels,  // so many directories at each depth from 1 to 5, each below one of the level above
    Chains,  // mostly below the directory made just before, down to MaxChainDepth
    Flat,    // the tree's root alone
};
constexpr int MaxChainDepth = 40;

// One shape of tree: how many files in how many directories, how the directories nest and how
// large the files are (log-normal sizes, then a few large ones).
struct Shape {
    const char* m_name;
    const char* m_about;
    std::size_t m_files;
    std::size_t m_dirs;
    DirModel m_model;
    double m_medianBytes;
    double m_sigma;  // of the sizes' logarithm
    // This and the upper bound are applied to the log-normal sizes only; the large files have
    // their own range in megabytes.
    std::uint64_t m_minBytes;
    std::uint64_t m_maxBytes;
    std::size_t m_large;  // files of m_largeMinMb to m_largeMaxMb among the others
    double m_largeMinMb;
    double m_largeMaxMb;
    std::uint64_t m_totalBytes;  // when set, the large files bring the tree to about this size
    bool m_big;                  // also the one 1 GiB file, beside the tree
};

const Shape Shapes[] = {
    {"issue",
     "20,000 files in 1,200 directories, 953 MB: median 19 KB, p90 68 KB, p99 190 KB, "
     "six files up to 100 MB, depth 3 to 6; and one 1 GiB file",
     20000, 1200, DirModel::Levels, 19000, 1.0, 100, 1u << 20, 6, 10, 100, 953'000'000, true},
    {"tiny", "100,000 files of a few hundred bytes in 2,000 directories", 100000, 2000,
     DirModel::Random, 600, 0.8, 8, 8192, 0, 0, 0, 0, false},
    {"huge", "four files of 150 to 250 MB beside eight small ones", 12, 3, DirModel::Random, 8000,
     1.0, 100, 65536, 4, 150, 250, 0, false},
    {"deep", "20,000 files in 4,000 directories nested up to 40 deep", 20000, 4000,
     DirModel::Chains, 8000, 1.0, 64, 262144, 0, 0, 0, 0, false},
    {"flat", "20,000 files in one directory", 20000, 1, DirModel::Flat, 8000, 1.0, 64, 262144, 0, 0,
     0, 0, false},
    {"files200k", "200,000 files in 10,000 directories, median 2.5 KB, depth 3 to 6", 200000, 10000,
     DirModel::Levels, 2500, 1.0, 16, 262144, 0, 0, 0, 0, false},
};

const Shape* FindShape(std::string_view name) {
    for (const Shape& s : Shapes)
        if (name == s.m_name) return &s;
    return nullptr;
}

struct Options {
    std::string m_dir;
    // Points into the static table, so it stays valid throughout; the first shape is the default.
    const Shape* m_shape = &Shapes[0];
    // Accepted by main only above 0 and up to 20. Generate multiplies the counts by it in full,
    // but caps it at 1 where it applies to the large files and the 1 GiB file.
    double m_scale = 1.0;
    bool m_force = false;
};

struct FileSpec {
    // An index into Layout::m_dirs, as m_ext is one into Extensions.
    std::size_t m_dir;
    std::string m_name;
    std::size_t m_ext;
    // First the planned size, then, once Generate has written the file, its true size on disk,
    // which the stamp reports.
    std::uint64_t m_size;
};

// The directories and their depths share one index, and so does the list of name sets that
// MakeDirs and MakeFiles pass along. A directory is added after its parent, with the root at index
// 0.
struct Layout {
    std::vector<std::string> m_dirs;  // relative to the tree, "" for its root
    std::vector<int> m_depths;        // of each directory, 0 for the root
    std::vector<FileSpec> m_files;
};

// Tries the plain name, then numbers from 2 on: node.c, node2.c, node3.c. The name is entered in
// the set as part of the test, so the caller has nothing to record.
std::string UniqueName(std::set<std::string>& taken, std::string base, const char* ext) {
    std::string name = base + ext;
    for (int n = 2; !taken.insert(name).second; ++n) name = base + std::to_string(n) + ext;
    return name;
}

void AddDir(Rng& rng, std::size_t parent, Layout& layout,
            std::vector<std::set<std::string>>& names) {
    std::string name = UniqueName(names[parent], Word(rng), "");
    // This reference is good only until m_dirs grows. The path is built as a separate string
    // before push_back runs, and the reference must not be used after it.
    const std::string& up = layout.m_dirs[parent];
    layout.m_dirs.push_back(up.empty() ? name : up + "/" + name);
    layout.m_depths.push_back(layout.m_depths[parent] + 1);
    // Gives the new directory its own empty set of names, keeping the three lists equally long.
    names.emplace_back();
}

// Directories at depths 1 to 5 in these parts, so that files (one below their directory) lie
// mostly 3 to 6 deep.
constexpr double LevelParts[] = {0.007, 0.05, 0.25, 0.42, 0.273};

// Builds the list up to count directories, the root included. The root is added first in every
// model, as AddDir needs a parent to exist.
void MakeDirs(Rng& rng, const Shape& shape, std::size_t count, Layout& layout,
              std::vector<std::set<std::string>>& names) {
    layout.m_dirs.push_back("");
    layout.m_depths.push_back(0);
    names.emplace_back();
    if (shape.m_model == DirModel::Flat) return;
    if (shape.m_model == DirModel::Levels) {
        std::size_t above = 0, aboveCount = 1;  // the previous level: its first index, its size
        for (std::size_t level = 0; level < std::size(LevelParts) && layout.m_dirs.size() < count;
             ++level) {
            const bool last = level + 1 == std::size(LevelParts);
            // The last level takes whatever is left, which absorbs the rounding of the others. For
            // 1,200 directories that gives 8, 60, 300 and 504, then 327, and with the root the
            // total is exact.
            std::size_t n =
                last ? count - layout.m_dirs.size()
                     : std::max<std::size_t>(
                           1, std::lround(LevelParts[level] * static_cast<double>(count)));
            // For small counts the minimum of one per level could otherwise go beyond the total.
            n = std::min(n, count - layout.m_dirs.size());
            const std::size_t first = layout.m_dirs.size();
            for (std::size_t i = 0; i < n; ++i)
                AddDir(rng, above + rng.Below(aboveCount), layout, names);
            // The level just made becomes the one to choose parents from: its directories lie next
            // to each other in the list, so a first index and a count describe it.
            above = first;
            aboveCount = n;
        }
        return;
    }
    for (std::size_t i = 1; i < count; ++i) {
        // Drawn for chains too, even if it is then replaced. In a chain, 85 draws in 100 go below
        // the directory made just before, as long as that one is not yet at MaxChainDepth;
        // otherwise this random parent stands and starts a branch.
        std::size_t parent = rng.Below(i);
        if (shape.m_model == DirModel::Chains && rng.Below(100) < 85 &&
            layout.m_depths[i - 1] < MaxChainDepth)
            parent = i - 1;
        AddDir(rng, parent, layout, names);
    }
}

std::size_t PickExtension(Rng& rng) {
    int total = 0;
    for (const auto& e : Extensions) total += e.m_weight;
    int pick = static_cast<int>(rng.Below(static_cast<std::uint64_t>(total)));
    // Subtracts weights until the number turns negative. A pick of 20 becomes 2 after c (18) and
    // -10 after h (12), so h is chosen. No bound is needed, because the pick is below the sum of
    // the weights.
    for (std::size_t i = 0;; ++i) {
        pick -= Extensions[i].m_weight;
        if (pick < 0) return i;
    }
}

std::uint64_t SmallSize(Rng& rng, const Shape& shape) {
    // The exponential of a normal deviate around the logarithm of the median. With a median of
    // 19,000 and a sigma of 1, a deviate of 1.28, the 90th percentile, gives about 68,000 bytes.
    // The scale plays no part here.
    double s = std::exp(std::log(shape.m_medianBytes) + shape.m_sigma * rng.Normal());
    return static_cast<std::uint64_t>(std::clamp(s, static_cast<double>(shape.m_minBytes),
                                                 static_cast<double>(shape.m_maxBytes)));
}

// The large files' sizes: drawn from the shape's range, or, when the shape names a total, its
// remainder after the small files shared among them (larger first, none above the range).
void SizeLargeFiles(Rng& rng, const Shape& shape, double scale, std::size_t large,
                    std::uint64_t totalBytes, Layout& layout) {
    const double mb = 1048576.0 * scale;
    std::uint64_t small = 0;
    // The large files are the first entries of the list, so the sum of the small ones starts
    // behind them.
    for (std::size_t i = large; i < layout.m_files.size(); ++i) small += layout.m_files[i].m_size;
    const double left = totalBytes > small ? static_cast<double>(totalBytes - small) : 0;
    double weights = 0;
    // File i has the weight large - i. With six files the weights add up to 21, so 315 MB left
    // over would be shared as 90, 75, 60, 45, 30 and 15 MB, before the clamp to the shape's range.
    for (std::size_t i = 0; i < large; ++i) weights += static_cast<double>(large - i);
    for (std::size_t i = 0; i < large; ++i) {
        double bytes =
            (shape.m_largeMinMb + (shape.m_largeMaxMb - shape.m_largeMinMb) * rng.Unit()) * mb;
        if (totalBytes > 0)
            bytes = std::clamp(left * static_cast<double>(large - i) / weights,
                               shape.m_largeMinMb * mb, shape.m_largeMaxMb * mb);
        layout.m_files[i].m_size = static_cast<std::uint64_t>(bytes);
    }
}

// Gives each file a random directory, extension, name and small size, then lets SizeLargeFiles
// replace the size of the first few. Their directories and types are thus drawn like those of the
// others.
void MakeFiles(Rng& rng, const Shape& shape, double scale, std::size_t count, Layout& layout,
               std::vector<std::set<std::string>>& names) {
    const std::size_t large = std::min(count, shape.m_large);
    for (std::size_t i = 0; i < count; ++i) {
        FileSpec f;
        f.m_dir = rng.Below(layout.m_dirs.size());
        f.m_ext = PickExtension(rng);
        std::string base = Word(rng);
        if (rng.Below(2) == 0) (base += '_') += Word(rng);
        std::string ext = std::string(".") + Extensions[f.m_ext].m_name;
        // The set is the one that also holds the names of the subdirectories, so a file cannot
        // take the name of a directory beside it.
        f.m_name = UniqueName(names[f.m_dir], base, ext.c_str());
        f.m_size = SmallSize(rng, shape);
        layout.m_files.push_back(std::move(f));
    }
    const auto total = static_cast<std::uint64_t>(static_cast<double>(shape.m_totalBytes) * scale);
    SizeLargeFiles(rng, shape, scale, large, total, layout);
}

std::string RelPath(const Layout& layout, const FileSpec& f) {
    const std::string& d = layout.m_dirs[f.m_dir];
    return d.empty() ? f.m_name : d + "/" + f.m_name;
}

// The lines that identify a corpus. UpToDate reads back exactly three lines and compares them with
// this text, so a line added here needs the count there changed as well.
std::string StampHead(const Options& o) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", o.m_scale);
    return "version=" + std::to_string(CorpusVersion) + "\nshape=" + o.m_shape->m_name +
           "\nscale=" + scale + "\n";
}

// The value at fraction q of the sorted values.
template <typename T>
T Quantile(const std::vector<T>& sorted, double q) {
    // The vector must not be empty. For 20 values and q 0.5 the index is 10, the eleventh value;
    // the minimum keeps a q of 1 on the last one.
    return sorted[std::min(sorted.size() - 1,
                           static_cast<std::size_t>(q * static_cast<double>(sorted.size())))];
}

// What the bench prints of a corpus: its counts, sizes and depths as written.
std::string StampText(const Options& o, const Layout& layout, std::uint64_t bytes,
                      std::uint64_t bigBytes) {
    std::vector<std::uint64_t> sizes;
    std::vector<int> depths;
    for (const FileSpec& f : layout.m_files) {
        sizes.push_back(f.m_size);
        // A file lies one level below its directory, so a file in the root has depth 1.
        depths.push_back(layout.m_depths[f.m_dir] + 1);
    }
    std::sort(sizes.begin(), sizes.end());
    std::sort(depths.begin(), depths.end());
    std::string s = StampHead(o);
    s += "about=" + std::string(o.m_shape->m_about) + "\n";
    s += "needle=" + std::string(Needle) + "\nabsent=" + std::string(Absent) + "\n";
    s += "tree=tree\n";
    if (bigBytes > 0) s += "big=big/huge.txt\nbig_bytes=" + std::to_string(bigBytes) + "\n";
    s += "files=" + std::to_string(layout.m_files.size()) + "\n";
    s += "dirs=" + std::to_string(layout.m_dirs.size()) + "\n";
    s += "bytes=" + std::to_string(bytes) + "\n";
    s += "median_bytes=" + std::to_string(Quantile(sizes, 0.5)) + "\n";
    s += "p90_bytes=" + std::to_string(Quantile(sizes, 0.9)) + "\n";
    s += "p99_bytes=" + std::to_string(Quantile(sizes, 0.99)) + "\n";
    s += "max_bytes=" + std::to_string(sizes.back()) + "\n";
    s += "depth_p5=" + std::to_string(Quantile(depths, 0.05)) + "\n";
    s += "depth_p95=" + std::to_string(Quantile(depths, 0.95)) + "\n";
    s += "depth_max=" + std::to_string(depths.back()) + "\n";
    return s;
}

// Writes beside the target and renames, so that the final name appears only with its full content.
// The inner block ends before the rename in order to close the file first.
int WriteText(const fs::path& path, const std::string& text) {
    fs::path temp = path;
    temp += ".tmp";
    {
        Fd fd{::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
        if (fd.m_fd < 0 || WriteAll(fd.m_fd, text) < 0) return -1;
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    return ec ? -1 : 1;
}

int WriteList(const fs::path& path, std::vector<std::string> lines) {
    // Sorting makes a manifest independent of the order in which files were planned or written.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& l : lines) (text += l) += '\n';
    return WriteText(path, text);
}

// The names that Generate creates directly in DIR. A new output has to be listed here, or the next
// run would refuse the directory because of it.
const char* const Owned[] = {
    "tree",          "big",           "corpus.stamp",    "files.txt",
    "needle-ci.txt", "needle-cs.txt", "needle-ci-c.txt", "needle-cs-c.txt"};

// Clears what an earlier run left; refuses a directory that holds anything else, so that a
// mistyped DIR never loses the user's files.
int ClearOwned(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return -1;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        bool ours = std::find(std::begin(Owned), std::end(Owned), name) != std::end(Owned);
        // Lets a leftover of an interrupted WriteText pass. Such a file is not removed below, as
        // only the names in Owned are; writing the same target again truncates it.
        if (!ours && name.ends_with(".tmp")) ours = true;
        if (!ours) {
            std::fprintf(stderr, "vaskor-corpus: %s holds %s, which is not a corpus file\n",
                         dir.c_str(), name.c_str());
            return -1;
        }
    }
    for (const char* name : Owned) fs::remove_all(dir / name, ec);
    return 1;
}

struct Planted {
    // The paths expected from a search: without and with regard to case, then the same two for .c
    // files alone. A file is listed once, however many needle lines it gets.
    std::vector<std::string> m_ci, m_cs, m_ciC, m_csC;
};

// Chooses the files that get the needle: one in every few, a couple of the large ones among
// them, every other file with only mixed-case forms so that -c finds fewer.
std::vector<std::vector<Plant>> PlanNeedles(Rng& rng, const Layout& layout, std::size_t large,
                                            Planted& planted) {
    std::size_t n = layout.m_files.size();
    // A tenth of the files, at least 1 and at most 50. It is a lower limit for the set below: with
    // 12 files it is 1, yet two large files are put in first and both stay.
    std::size_t wanted = std::max<std::size_t>(1, std::min<std::size_t>(50, n / 10));
    std::vector<std::vector<Plant>> plants(n);
    std::set<std::size_t> chosen;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, large); ++i) chosen.insert(i);
    while (chosen.size() < wanted) chosen.insert(rng.Below(n));
    std::size_t j = 0;
    // Runs in rising order of index, as the set is sorted, so the large files come first.
    for (std::size_t index : chosen) {
        const FileSpec& f = layout.m_files[index];
        Style style = Extensions[f.m_ext].m_style;
        // With j from 0 up, the files get 1, 2, 3, 1, ... needle lines, and those with an even j
        // have the lower-case form in their first line. File 0 has one lower-case line, file 1 two
        // mixed-case lines, file 2 one lower-case line and two mixed-case ones.
        bool lowerForm = j % 2 == 0;
        for (std::uint64_t k = 0; k <= j % 3; ++k) {
            // Drawn from entries 1 to 4, and drawn even when the next line replaces it, so each
            // planted line uses the same number of draws.
            std::size_t form = 1 + rng.Below(std::size(NeedleForms) - 1);
            if (lowerForm && k == 0) form = 0;
            std::string line = NeedleLine(rng, style, NeedleForms[form]);
            // Uses the planned size, so this has to run after MakeFiles and before Generate
            // replaces the sizes.
            plants[index].push_back({rng.Below(f.m_size), line});
        }
        std::string rel = RelPath(layout, f);
        bool isC = std::string_view(Extensions[f.m_ext].m_name) == "c";
        planted.m_ci.push_back(rel);
        if (isC) planted.m_ciC.push_back(rel);
        if (lowerForm) planted.m_cs.push_back(rel);
        if (lowerForm && isC) planted.m_csC.push_back(rel);
        ++j;
    }
    return plants;
}

// Mixes the shape's name into the seed, with wrap-around at 64 bits, so that each shape has its
// own text. The scale is left out; as the pools are built first, a shape has the same pools at
// every scale.
std::uint64_t ShapeSeed(const Shape& shape) {
    std::uint64_t seed = Seed;
    for (const char* c = shape.m_name; *c; ++c) seed = seed * 131 + static_cast<unsigned char>(*c);
    return seed;
}

// Plans everything in memory first: pools, directories, files and needles. Only then does it clear
// the old corpus and write the tree, the big file, the manifests and finally the stamp. A failure
// while planning therefore leaves what is on disk untouched.
int Generate(const Options& o) {
    const Shape& shape = *o.m_shape;
    fs::path dir = o.m_dir;
    Rng rng(ShapeSeed(shape));
    // Rounds the scaled count but keeps a minimum. The huge shape at scale 0.1 would come to 1
    // file; its minimum is all 12, so only its large files shrink.
    const auto scaled = [&](std::size_t n, std::size_t least) {
        return std::max<std::size_t>(least, std::lround(static_cast<double>(n) * o.m_scale));
    };
    std::size_t fileCount = scaled(shape.m_files, std::min<std::size_t>(shape.m_files, 20));
    std::size_t dirCount = scaled(shape.m_dirs, std::min<std::size_t>(shape.m_dirs, 2));
    // At most 1 GiB whatever the scale, for example 512 MiB at 0.5; 0 means that no such file is
    // written.
    std::uint64_t bigBytes =
        shape.m_big ? static_cast<std::uint64_t>(1073741824.0 * std::min(1.0, o.m_scale)) : 0;

    Pool pools[3];
    for (int s = 0; s < 3; ++s) {
        if (BuildPool(rng, static_cast<Style>(s), 4u << 20, pools[s]) < 0) {
            std::fprintf(stderr, "vaskor-corpus: a text pool holds a needle; change the seed\n");
            return -1;
        }
    }
    Layout layout;
    std::vector<std::set<std::string>> names;
    MakeDirs(rng, shape, dirCount, layout, names);
    MakeFiles(rng, shape, std::min(1.0, o.m_scale), fileCount, layout, names);
    Planted planted;
    std::vector<std::vector<Plant>> plants =
        PlanNeedles(rng, layout, std::min(fileCount, shape.m_large), planted);
    // The pools were checked when built, but the planted lines are new text and need their own
    // check for the absent word.
    for (const auto& list : plants)
        for (const auto& p : list)
            if (HoldsFolded(p.m_line, Absent)) return -1;

    if (ClearOwned(dir) < 0) return -1;
    fs::path tree = dir / "tree";
    std::error_code ec;
    for (const auto& d : layout.m_dirs) fs::create_directories(tree / d, ec);
    if (ec) return -1;
    std::uint64_t bytes = 0;
    std::vector<std::string> all;
    for (std::size_t i = 0; i < layout.m_files.size(); ++i) {
        FileSpec& f = layout.m_files[i];
        const Pool& pool = pools[static_cast<int>(Extensions[f.m_ext].m_style)];
        // A random line start gives files of the same style different beginnings, though they
        // share one pool.
        PoolReader reader{&pool, pool.m_lineStarts[rng.Below(pool.m_lineStarts.size())]};
        std::string rel = RelPath(layout, f);
        if (WriteFile((tree / rel).string(), reader, f.m_size, plants[i]) < 0) return -1;
        // The file is larger than planned by its planted lines and by the lines completed at each
        // cut.
        f.m_size = fs::file_size(tree / rel, ec);
        bytes += f.m_size;
        all.push_back(rel);
    }
    if (bigBytes > 0) {
        fs::create_directories(dir / "big", ec);
        // Read from the start of the source pool and without plants, so it holds no needle. It is
        // not in files.txt or the tree's counts either.
        PoolReader bigReader{&pools[static_cast<int>(Style::Source)], 0};
        if (ec || WriteFile((dir / "big/huge.txt").string(), bigReader, bigBytes, {}) < 0)
            return -1;
        bigBytes = fs::file_size(dir / "big/huge.txt", ec);
    }

    if (WriteList(dir / "files.txt", all) < 0 ||
        WriteList(dir / "needle-ci.txt", planted.m_ci) < 0 ||
        WriteList(dir / "needle-cs.txt", planted.m_cs) < 0 ||
        WriteList(dir / "needle-ci-c.txt", planted.m_ciC) < 0 ||
        WriteList(dir / "needle-cs-c.txt", planted.m_csC) < 0)
        return -1;
    // The text about the big file is a temporary string; it lives until the end of this whole
    // call, so its pointer is good for the printing.
    std::printf(
        "vaskor-corpus: %s: %zu files in %zu directories, %llu bytes%s; needle in %zu files (%zu "
        "with its lower-case form)\n",
        shape.m_name, layout.m_files.size(), layout.m_dirs.size(),
        static_cast<unsigned long long>(bytes),
        bigBytes > 0 ? (", and " + (dir / "big/huge.txt").string() + " " +
                        std::to_string(bigBytes) + " bytes")
                           .c_str()
                     : "",
        planted.m_ci.size(), planted.m_cs.size());
    // Last on purpose: a stamp with a matching head is what UpToDate takes for a finished corpus.
    return WriteText(dir / "corpus.stamp", StampText(o, layout, bytes, bigBytes));
}

// True when DIR already holds a finished corpus of this version, shape and scale.
bool UpToDate(const Options& o) {
    FILE* f = std::fopen((fs::path(o.m_dir) / "corpus.stamp").c_str(), "r");
    if (!f) return false;
    char line[256];
    std::string head;
    for (int i = 0; i < 3 && std::fgets(line, sizeof line, f); ++i) head += line;
    std::fclose(f);
    return head == StampHead(o);
}

// Returns the exit status 2, so that main can report a wrong command line in one statement; a
// failed run gives 1.
int Usage() {
    std::string shapes;
    for (const Shape& s : Shapes) shapes += std::string("  ") + s.m_name + ": " + s.m_about + "\n";
    std::fprintf(stderr,
                 "Usage: vaskor-corpus DIR [--shape NAME] [--scale S] [--force]\n"
                 "Writes DIR/tree, the needle manifests DIR/needle-*.txt, DIR/files.txt and\n"
                 "DIR/corpus.stamp (key=value facts), and for the issue shape DIR/big/huge.txt.\n"
                 "Scale 1 is the shape as described; smaller scales have fewer and smaller files.\n"
                 "Shapes:\n%s",
                 shapes.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        std::string_view a = argv[i];
        if (a == "--scale" && i + 1 < argc) {
            char* end = nullptr;
            o.m_scale = std::strtod(argv[++i], &end);
            // Written as a negated range so that a NaN, for which every comparison is false, is
            // refused too. Trailing characters, as in 0.5x, are refused by the first test, and an
            // empty argument reads as 0 and fails the second.
            if (*end != '\0' || !(o.m_scale > 0.0 && o.m_scale <= 20.0)) return Usage();
        } else if (a == "--shape" && i + 1 < argc) {
            o.m_shape = FindShape(argv[++i]);
            if (!o.m_shape) return Usage();
        } else if (a == "--force") {
            o.m_force = true;
        } else if (!a.empty() && a[0] != '-' && o.m_dir.empty()) {
            o.m_dir = argv[i];
        } else {
            // Also reached by an option that lacks its value at the end of the line, by a second
            // directory and by an empty argument.
            return Usage();
        }
    }
    if (o.m_dir.empty()) return Usage();
    if (!o.m_force && UpToDate(o)) {
        std::printf("vaskor-corpus: %s is up to date\n", o.m_dir.c_str());
        return 0;
    }
    auto t0 = std::chrono::steady_clock::now();
    if (Generate(o) < 0) {
        std::fprintf(stderr, "vaskor-corpus: could not write the corpus in %s\n", o.m_dir.c_str());
        return 1;
    }
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("vaskor-corpus: written in %.1f s\n", secs);
    return 0;
}
