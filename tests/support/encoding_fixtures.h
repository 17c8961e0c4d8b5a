// The files of the encoding tests: a text in each form Vaskor reads (UTF-8, UTF-8 with its mark,
// UTF-16 LE and BE with their marks, Latin-1 only, windows-1252 with bytes 0x80 to 0x9F), each
// with LF, with CR LF and without a final line end, and files of nothing but a mark. Every byte
// is written here by hand, the text after each replacement too; only ASCII runs of UTF-16 are
// spread into units by a helper.
#pragma once

#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace fixtures {

enum class Ending { Lf, CrLf, None };

struct EncodingFixture {
    std::string Name;  // the file name: "utf16le-crlf.txt"
    std::string Form;  // "utf8", "utf8-mark", "utf16le", "utf16be", "latin1", "cp1252"
    Ending End = Ending::Lf;
    std::string Bytes;                  // the file
    std::vector<std::u16string> Shown;  // the lines of its text, as an editor shows them
    // "needle" is on lines 1 and 3: its columns there and its length, in bytes of the file.
    std::vector<long> NeedleColumns;
    long NeedleLength = 0;
    std::string Replaced;  // the file after every "needle" is replaced by "fée"
    std::string Arrowed;   // after "needle" is replaced by "→"; Bytes where the form lacks "→"

    bool Unicode() const { return Form.rfind("utf", 0) == 0; }
    bool MarkOnly() const { return Shown.empty(); }
};

// ASCII as UTF-16 units, little- or big-endian.
inline std::string Units(std::string_view ascii, bool big) {
    std::string out;
    for (const char c : ascii) {
        out += big ? '\0' : c;
        out += big ? c : '\0';
    }
    return out;
}

struct Form {
    const char* Name;
    std::string Mark;
    std::string Lf, Cr;
    std::vector<std::string> Lines, Replaced, Arrowed;
    std::vector<std::u16string> Shown;
    std::vector<long> NeedleColumns;
    long NeedleLength;
};

inline std::vector<Form> Forms() {
    const std::vector<std::u16string> unicode = {u"\u201Cquoted\u201D needle \u2013 5 \u20AC",
                                                 u"plain line", u"caf\u00E9 \u2192 needle"};
    const std::string q1 = "\xE2\x80\x9C", q2 = "\xE2\x80\x9D", dash = "\xE2\x80\x93",
                      euro = "\xE2\x82\xAC", arrow = "\xE2\x86\x92", e = "\xC3\xA9";
    const std::vector<std::string> utf8 = {q1 + "quoted" + q2 + " needle " + dash + " 5 " + euro,
                                           "plain line", "caf" + e + " " + arrow + " needle"};
    const std::vector<std::string> utf8Replaced = {
        q1 + "quoted" + q2 + " f" + e + "e " + dash + " 5 " + euro, "plain line",
        "caf" + e + " " + arrow + " f" + e + "e"};
    const std::vector<std::string> utf8Arrowed = {
        q1 + "quoted" + q2 + " " + arrow + " " + dash + " 5 " + euro, "plain line",
        "caf" + e + " " + arrow + " " + arrow};
    std::vector<Form> forms = {
        {"utf8", "", "\n", "\r", utf8, utf8Replaced, utf8Arrowed, unicode, {13, 10}, 6},
        {"utf8-mark",
         "\xEF\xBB\xBF",
         "\n",
         "\r",
         utf8,
         utf8Replaced,
         utf8Arrowed,
         unicode,
         {13, 10},
         6},
    };
    for (const bool big : {false, true}) {
        // The units beyond ASCII, written by hand in each byte order.
        const auto unit = [big](const char* le) {
            return big ? std::string{le[1], le[0]} : std::string(le, 2);
        };
        const auto u = [big](std::string_view ascii) { return Units(ascii, big); };
        const std::string wq1 = unit("\x1C\x20"), wq2 = unit("\x1D\x20"), wdash = unit("\x13\x20"),
                          weuro = unit("\xAC\x20"), warrow = unit("\x92\x21"),
                          we = unit("\xE9\x00");
        forms.push_back(
            {big ? "utf16be" : "utf16le",
             big ? "\xFE\xFF" : "\xFF\xFE",
             u("\n"),
             u("\r"),
             {wq1 + u("quoted") + wq2 + u(" needle ") + wdash + u(" 5 ") + weuro, u("plain line"),
              u("caf") + we + u(" ") + warrow + u(" needle")},
             {wq1 + u("quoted") + wq2 + u(" f") + we + u("e ") + wdash + u(" 5 ") + weuro,
              u("plain line"), u("caf") + we + u(" ") + warrow + u(" f") + we + u("e")},
             {wq1 + u("quoted") + wq2 + u(" ") + warrow + u(" ") + wdash + u(" 5 ") + weuro,
              u("plain line"), u("caf") + we + u(" ") + warrow + u(" ") + warrow},
             unicode,
             {18, 14},
             12});
    }
    forms.push_back({"latin1",
                     "",
                     "\n",
                     "\r",
                     {"na\xEFve needle", "plain line", "caf\xE9 needle"},
                     {"na\xEFve f\xE9"
                      "e",
                      "plain line",
                      "caf\xE9 f\xE9"
                      "e"},
                     {},
                     {u"na\u00EFve needle", u"plain line", u"caf\u00E9 needle"},
                     {6, 5},
                     6});
    forms.push_back(
        {"cp1252",
         "",
         "\n",
         "\r",
         {"\x93"
          "quoted\x94 needle \x96 5 \x80",
          "plain line", "caf\xE9 needle"},
         {"\x93"
          "quoted\x94 f\xE9"
          "e \x96 5 \x80",
          "plain line",
          "caf\xE9 f\xE9"
          "e"},
         {},
         {u"\u201Cquoted\u201D needle \u2013 5 \u20AC", u"plain line", u"caf\u00E9 needle"},
         {9, 5},
         6});
    return forms;
}

inline std::string Join(const Form& form, const std::vector<std::string>& lines, Ending end) {
    const std::string lineEnd = end == Ending::CrLf ? form.Cr + form.Lf : form.Lf;
    std::string out = form.Mark;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += lines[i];
        if (i + 1 < lines.size() || end != Ending::None) out += lineEnd;
    }
    return out;
}

inline std::vector<EncodingFixture> EncodingFixtures() {
    std::vector<EncodingFixture> out;
    const struct {
        Ending End;
        const char* Suffix;
    } endings[] = {{Ending::Lf, "-lf"}, {Ending::CrLf, "-crlf"}, {Ending::None, "-noend"}};
    for (const Form& form : Forms()) {
        for (const auto& ending : endings) {
            EncodingFixture f;
            f.Name = std::string(form.Name) + ending.Suffix + ".txt";
            f.Form = form.Name;
            f.End = ending.End;
            f.Bytes = Join(form, form.Lines, ending.End);
            f.Shown = form.Shown;
            f.NeedleColumns = form.NeedleColumns;
            f.NeedleLength = form.NeedleLength;
            f.Replaced = Join(form, form.Replaced, ending.End);
            f.Arrowed = form.Arrowed.empty() ? f.Bytes : Join(form, form.Arrowed, ending.End);
            out.push_back(f);
        }
    }
    for (const auto& [name, form, mark] :
         {std::tuple{"utf8-mark-only.txt", "utf8-mark", "\xEF\xBB\xBF"},
          std::tuple{"utf16le-mark-only.txt", "utf16le", "\xFF\xFE"},
          std::tuple{"utf16be-mark-only.txt", "utf16be", "\xFE\xFF"}}) {
        EncodingFixture f;
        f.Name = name;
        f.Form = form;
        f.Bytes = f.Replaced = f.Arrowed = mark;
        out.push_back(f);
    }
    return out;
}

}  // namespace fixtures
