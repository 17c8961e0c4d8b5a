// The layout of printed pages, without drawing: how many lines a page holds, on which page
// line the subtitle, each body line and the page number go, where the number stands, and the
// text of each body line as it is written (tabs expanded, cut at the printable width). All
// lengths are device units of the printer; page line n has its top at n times the line height.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What the printer tells of its page and its body font.
struct PageGeometry {
    int PrintableWidth = 0;
    int PrintableHeight = 0;
    int LineHeight = 0;  // the body font's character height plus its external leading
    int CharWidth = 0;   // the body font's average character width
    int TabLength = 4;   // FileView's tab length in characters
};

struct PageMetrics {
    int LineHeight = 0;
    int CharWidth = 0;
    int CharsPerLine = 0;
    int PageLines = 0;     // whole lines in the printable height
    int LinesPerPage = 0;  // body lines a page holds: PageLines less 8
    int TabLength = 1;     // tab stops every TabLength characters (a length of 0 counts as 1)
    int TabStopDistance = 0;
    int PageNumberLine = 0;
};

// The page line of the subtitle (first page only), and the first body line of the first and
// of every later page.
inline constexpr int SubtitleLine = 3;
inline constexpr int FirstPageBodyLine = 5;
inline constexpr int LaterPageBodyLine = 4;

// Fills metrics from geometry. Returns 1, or 0 when a page holds no more than 8 lines (or the
// font has no size), when nothing can be printed.
int ComputePageMetrics(const PageGeometry& geometry, PageMetrics& metrics);

// Pages for lines: one per LinesPerPage lines, the remainder making one more.
std::size_t PageCount(std::size_t lines, const PageMetrics& metrics);

// What page (0 for the first) of a document of lines holds.
struct PagePlan {
    std::size_t FirstLine = 0;  // index of its first body line in the document
    std::size_t LineCount = 0;
    int FirstBodyLine = 0;  // the page line of its first body line
    bool Subtitle = false;
    std::string NumberText;  // "-n-", n counted from 1
    int NumberX = 0;         // the left edge of NumberText
};
PagePlan PlanPage(std::size_t page, std::size_t lines, const PageMetrics& metrics);

// A body line as it is written: each tab expanded with spaces to the next tab stop, and cut
// after CharsPerLine characters, where the printable width ends.
std::u32string PrintedLine(std::u32string_view line, const PageMetrics& metrics);

// The Line List's subtitle, "List of lines containing '<text>'.", preceded by the spaces that
// centre it within charsPerLine characters (none when it is as wide or wider).
std::u32string LineListSubtitle(std::u32string_view searchText, int charsPerLine);
