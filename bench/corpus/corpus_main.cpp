// vaskor-corpus: writes the benchmark's deterministic source-like tree, its one huge file and
// the manifests of the files that hold the needle. Everything comes from one fixed-seed
// generator, so that two runs with the same scale write the same bytes.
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

constexpr int CorpusVersion = 2;
constexpr std::uint64_t Seed = 0x5eed'cafe'f00d'2026ULL;
constexpr std::string_view Needle = "quetzalmarmot";
constexpr std::string_view Absent = "aretinoleth";
constexpr const char* const NeedleForms[] = {"quetzalmarmot", "QuetzalMarmot", "QUETZALMARMOT",
                                             "quetzalMarmot", "Quetzalmarmot"};
constexpr std::size_t WriteChunk = 8u << 20;

// xoshiro256** seeded through splitmix64: the same numbers on every platform and library.
struct Rng {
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
    double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
    // A standard normal deviate (Box-Muller), written out so that no library's own
    // distribution changes the corpus.
    double Normal() {
        double u = 1.0 - Unit();
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * Unit());
    }
};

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

enum class Style { Source, Python, Prose };

struct Extension {
    const char* m_name;
    Style m_style;
    int m_weight;
};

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
    if (rng.Below(20) == 0) return 100 + rng.Below(120);
    return 12 + rng.Below(70);
}

void AppendSourceLine(Rng& rng, std::string& out) {
    std::size_t start = out.size();
    std::size_t target = LineTarget(rng);
    out.append(4 * rng.Below(4), ' ');
    std::uint64_t kind = rng.Below(10);
    if (kind == 0) {
        out += "// ";
        while (out.size() - start < target) (out += Word(rng)) += ' ';
        out.back() = '\n';
        return;
    }
    if (kind == 1) {
        out += "}\n";
        return;
    }
    while (out.size() - start < target) {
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
    bool capital = true;
    while (out.size() - start < target) {
        std::string w = Word(rng);
        if (capital) w[0] = static_cast<char>(w[0] - 'a' + 'A');
        capital = rng.Below(10) == 0;
        out += w;
        out += capital ? ". " : (rng.Below(12) == 0 ? ", " : " ");
    }
    out.back() = '\n';
}

// Folds ASCII letters for the case-insensitive checks.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (auto& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool HoldsFolded(std::string_view text, std::string_view lowerNeedle) {
    return Lower(text).find(lowerNeedle) != std::string::npos;
}

// A few megabytes of lines in one style. Files are cut from it at line starts, read round
// and round; no match can cross a line feed, so a pool free of both needles keeps every file
// cut from it free of them.
struct Pool {
    std::string m_text;
    std::vector<std::size_t> m_lineStarts;
};

int BuildPool(Rng& rng, Style style, std::size_t bytes, Pool& pool) {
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
    for (std::size_t i = 0; i + 1 < pool.m_text.size(); ++i)
        if (pool.m_text[i] == '\n') pool.m_lineStarts.push_back(i + 1);
    return 1;
}

// Reads a pool round and round from a line start.
struct PoolReader {
    const Pool* m_pool;
    std::size_t m_at;

    // Appends at least n bytes and then up to the end of the line.
    void Take(std::string& out, std::size_t n) {
        const std::string& text = m_pool->m_text;
        while (n > 0) {
            std::size_t piece = std::min(n, text.size() - m_at);
            out.append(text, m_at, piece);
            m_at += piece;
            n -= piece;
            if (m_at == text.size()) m_at = 0;
        }
        if (m_at == 0) return;
        std::size_t eol = text.find('\n', m_at);
        out.append(text, m_at, eol + 1 - m_at);
        m_at = eol + 1 == text.size() ? 0 : eol + 1;
    }
};

struct Fd {
    int m_fd = -1;
    ~Fd() {
        if (m_fd >= 0) ::close(m_fd);
    }
};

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
    std::uint64_t m_offset;
    std::string m_line;
};

// Writes size bytes (to the next line end) cut from the pool, with the planted lines put in
// at their offsets, in big writes.
int WriteFile(const std::string& path, PoolReader reader, std::uint64_t size,
              std::vector<Plant> plants) {
    Fd fd{::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (fd.m_fd < 0) return -1;
    std::sort(plants.begin(), plants.end(),
              [](const Plant& a, const Plant& b) { return a.m_offset < b.m_offset; });
    std::string buffer;
    buffer.reserve(std::min<std::uint64_t>(size, WriteChunk) + 4096);
    std::uint64_t produced = 0;
    std::size_t nextPlant = 0;
    while (produced < size || nextPlant < plants.size()) {
        std::uint64_t goal = std::min<std::uint64_t>(size, produced + WriteChunk);
        if (nextPlant < plants.size()) goal = std::min(goal, plants[nextPlant].m_offset);
        std::size_t before = buffer.size();
        if (goal > produced) reader.Take(buffer, goal - produced);
        produced += buffer.size() - before;
        while (nextPlant < plants.size() && plants[nextPlant].m_offset <= produced) {
            buffer += plants[nextPlant++].m_line;
        }
        if (buffer.size() >= WriteChunk) {
            if (WriteAll(fd.m_fd, buffer) < 0) return -1;
            buffer.clear();
        }
    }
    return WriteAll(fd.m_fd, buffer);
}

struct Options {
    std::string m_dir;
    double m_scale = 1.0;
    bool m_force = false;
};

struct FileSpec {
    std::size_t m_dir;
    std::string m_name;
    std::size_t m_ext;
    std::uint64_t m_size;
};

struct Layout {
    std::vector<std::string> m_dirs;  // relative to the tree, "" for its root
    std::vector<FileSpec> m_files;
};

std::string UniqueName(std::set<std::string>& taken, std::string base, const char* ext) {
    std::string name = base + ext;
    for (int n = 2; !taken.insert(name).second; ++n) name = base + std::to_string(n) + ext;
    return name;
}

void MakeDirs(Rng& rng, std::size_t count, Layout& layout,
              std::vector<std::set<std::string>>& names) {
    layout.m_dirs.push_back("");
    names.emplace_back();
    for (std::size_t i = 1; i < count; ++i) {
        std::size_t parent = rng.Below(i);
        std::string name = UniqueName(names[parent], Word(rng), "");
        const std::string& up = layout.m_dirs[parent];
        layout.m_dirs.push_back(up.empty() ? name : up + "/" + name);
        names.emplace_back();
    }
}

std::size_t PickExtension(Rng& rng) {
    int total = 0;
    for (const auto& e : Extensions) total += e.m_weight;
    int pick = static_cast<int>(rng.Below(static_cast<std::uint64_t>(total)));
    for (std::size_t i = 0;; ++i) {
        pick -= Extensions[i].m_weight;
        if (pick < 0) return i;
    }
}

// Log-normal sizes with a median near 14.5 KB, kept between 1 KB and 200 KB.
std::uint64_t SmallSize(Rng& rng) {
    double s = std::exp(std::log(14500.0) + 1.1 * rng.Normal());
    return static_cast<std::uint64_t>(std::clamp(s, 1024.0, 204800.0));
}

void MakeFiles(Rng& rng, std::size_t count, std::size_t large, double largeFactor, Layout& layout,
               std::vector<std::set<std::string>>& names) {
    for (std::size_t i = 0; i < count; ++i) {
        FileSpec f;
        f.m_dir = rng.Below(layout.m_dirs.size());
        f.m_ext = PickExtension(rng);
        std::string base = Word(rng);
        if (rng.Below(2) == 0) (base += '_') += Word(rng);
        std::string ext = std::string(".") + Extensions[f.m_ext].m_name;
        f.m_name = UniqueName(names[f.m_dir], base, ext.c_str());
        f.m_size = SmallSize(rng);
        if (i < large) {
            double mb = 20.0 + 80.0 * rng.Unit();
            f.m_size = static_cast<std::uint64_t>(mb * largeFactor * 1048576.0);
        }
        layout.m_files.push_back(std::move(f));
    }
}

std::string RelPath(const Layout& layout, const FileSpec& f) {
    const std::string& d = layout.m_dirs[f.m_dir];
    return d.empty() ? f.m_name : d + "/" + f.m_name;
}

std::string StampText(const Options& o, const Layout& layout, std::uint64_t bytes,
                      std::uint64_t bigBytes) {
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", o.m_scale);
    std::string s = "version=" + std::to_string(CorpusVersion) + "\nscale=" + scale + "\n";
    s += "needle=" + std::string(Needle) + "\nabsent=" + std::string(Absent) + "\n";
    s += "tree=tree\nbig=big/huge.txt\n";
    s += "files=" + std::to_string(layout.m_files.size()) + "\n";
    s += "dirs=" + std::to_string(layout.m_dirs.size()) + "\n";
    s += "bytes=" + std::to_string(bytes) + "\nbig_bytes=" + std::to_string(bigBytes) + "\n";
    return s;
}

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
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto& l : lines) (text += l) += '\n';
    return WriteText(path, text);
}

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
    std::vector<std::string> m_ci, m_cs, m_ciC, m_csC;
};

// Chooses the files that get the needle: one in every few, a couple of the large ones among
// them, every other file with only mixed-case forms so that -c finds fewer.
std::vector<std::vector<Plant>> PlanNeedles(Rng& rng, const Layout& layout, std::size_t large,
                                            Planted& planted) {
    std::size_t n = layout.m_files.size();
    std::size_t wanted = std::min<std::size_t>(50, n / 10);
    std::vector<std::vector<Plant>> plants(n);
    std::set<std::size_t> chosen;
    for (std::size_t i = 0; i < std::min<std::size_t>(2, large); ++i) chosen.insert(i);
    while (chosen.size() < wanted) chosen.insert(rng.Below(n));
    std::size_t j = 0;
    for (std::size_t index : chosen) {
        const FileSpec& f = layout.m_files[index];
        Style style = Extensions[f.m_ext].m_style;
        bool lowerForm = j % 2 == 0;
        for (std::uint64_t k = 0; k <= j % 3; ++k) {
            std::size_t form = 1 + rng.Below(std::size(NeedleForms) - 1);
            if (lowerForm && k == 0) form = 0;
            std::string line = NeedleLine(rng, style, NeedleForms[form]);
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

int Generate(const Options& o) {
    fs::path dir = o.m_dir;
    Rng rng(Seed);
    std::size_t fileCount = std::max<std::size_t>(20, std::lround(20000 * o.m_scale));
    std::size_t dirCount = std::max<std::size_t>(2, std::lround(1200 * o.m_scale));
    std::size_t large = std::max<std::size_t>(1, std::lround(8 * o.m_scale));
    double largeFactor = std::min(1.0, o.m_scale * 8.0 / static_cast<double>(large));
    std::uint64_t bigBytes = static_cast<std::uint64_t>(1073741824.0 * std::min(1.0, o.m_scale));

    Pool pools[3];
    for (int s = 0; s < 3; ++s) {
        if (BuildPool(rng, static_cast<Style>(s), 4u << 20, pools[s]) < 0) {
            std::fprintf(stderr, "vaskor-corpus: a text pool holds a needle; change the seed\n");
            return -1;
        }
    }
    Layout layout;
    std::vector<std::set<std::string>> names;
    MakeDirs(rng, dirCount, layout, names);
    MakeFiles(rng, fileCount, large, largeFactor, layout, names);
    Planted planted;
    std::vector<std::vector<Plant>> plants = PlanNeedles(rng, layout, large, planted);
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
        const FileSpec& f = layout.m_files[i];
        const Pool& pool = pools[static_cast<int>(Extensions[f.m_ext].m_style)];
        PoolReader reader{&pool, pool.m_lineStarts[rng.Below(pool.m_lineStarts.size())]};
        std::string rel = RelPath(layout, f);
        if (WriteFile((tree / rel).string(), reader, f.m_size, plants[i]) < 0) return -1;
        bytes += fs::file_size(tree / rel, ec);
        all.push_back(rel);
    }
    fs::create_directories(dir / "big", ec);
    PoolReader bigReader{&pools[static_cast<int>(Style::Source)], 0};
    if (ec || WriteFile((dir / "big/huge.txt").string(), bigReader, bigBytes, {}) < 0) return -1;
    bigBytes = fs::file_size(dir / "big/huge.txt", ec);

    if (WriteList(dir / "files.txt", all) < 0 ||
        WriteList(dir / "needle-ci.txt", planted.m_ci) < 0 ||
        WriteList(dir / "needle-cs.txt", planted.m_cs) < 0 ||
        WriteList(dir / "needle-ci-c.txt", planted.m_ciC) < 0 ||
        WriteList(dir / "needle-cs-c.txt", planted.m_csC) < 0)
        return -1;
    std::printf(
        "vaskor-corpus: %zu files in %zu directories, %llu bytes; %s %llu bytes; "
        "needle in %zu files (%zu with its lower-case form)\n",
        layout.m_files.size(), layout.m_dirs.size(), static_cast<unsigned long long>(bytes),
        (dir / "big/huge.txt").c_str(), static_cast<unsigned long long>(bigBytes),
        planted.m_ci.size(), planted.m_cs.size());
    return WriteText(dir / "corpus.stamp", StampText(o, layout, bytes, bigBytes));
}

// True when DIR already holds a finished corpus of this version and scale.
bool UpToDate(const Options& o) {
    FILE* f = std::fopen((fs::path(o.m_dir) / "corpus.stamp").c_str(), "r");
    if (!f) return false;
    char line[256];
    std::string head;
    for (int i = 0; i < 2 && std::fgets(line, sizeof line, f); ++i) head += line;
    std::fclose(f);
    char scale[32];
    std::snprintf(scale, sizeof scale, "%g", o.m_scale);
    return head == "version=" + std::to_string(CorpusVersion) + "\nscale=" + scale + "\n";
}

int Usage() {
    std::fputs(
        "Usage: vaskor-corpus DIR [--scale S] [--force]\n"
        "Writes DIR/tree (the source-like tree), DIR/big/huge.txt, the needle manifests\n"
        "DIR/needle-*.txt, DIR/files.txt and DIR/corpus.stamp (key=value facts).\n"
        "Scale 1 is about 20,000 files, 1 GB and a 1 GiB huge file.\n",
        stderr);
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
            if (*end != '\0' || !(o.m_scale > 0.0 && o.m_scale <= 20.0)) return Usage();
        } else if (a == "--force") {
            o.m_force = true;
        } else if (!a.empty() && a[0] != '-' && o.m_dir.empty()) {
            o.m_dir = argv[i];
        } else {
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
