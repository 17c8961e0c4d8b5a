// The page layout of printing: the metrics a page's size and font give, the page count at the
// lines-per-page boundary, where each page's body and number go, tabs and long lines.
#include <gtest/gtest.h>

#include "fileview/engine/pagelayout.h"

namespace {

// A page of 60 whole lines of 10 units and 80 characters of 8 units, tabs every 4 characters.
PageMetrics Metrics(int tabLength = 4) {
    PageMetrics m;
    EXPECT_EQ(ComputePageMetrics({645, 605, 10, 8, tabLength}, m), 1);
    return m;
}

std::u32string Printed(std::u32string_view line, int charsPerLine, int tabLength) {
    PageMetrics m = Metrics(tabLength);
    m.CharsPerLine = charsPerLine;
    return PrintedLine(line, m);
}

}  // namespace

TEST(PageMetrics, FromThePrintableAreaAndTheFont) {
    const PageMetrics m = Metrics();
    EXPECT_EQ(m.CharsPerLine, 80);
    EXPECT_EQ(m.PageLines, 60);
    EXPECT_EQ(m.LinesPerPage, 52);
    EXPECT_EQ(m.TabStopDistance, 32);
    EXPECT_EQ(m.PageNumberLine, 59);
}

// A page of no more than 8 lines has no room for a body: nothing can be printed.
TEST(PageMetrics, TooFewLinesPerPage) {
    PageMetrics m;
    EXPECT_EQ(ComputePageMetrics({600, 89, 10, 8, 4}, m), 0);
    EXPECT_EQ(ComputePageMetrics({600, 90, 10, 8, 4}, m), 1);
    EXPECT_EQ(m.LinesPerPage, 1);
    EXPECT_EQ(ComputePageMetrics({600, 600, 0, 8, 4}, m), 0);
    EXPECT_EQ(ComputePageMetrics({600, 600, 10, 0, 4}, m), 0);
}

TEST(PageCount, AtTheLinesPerPageBoundary) {
    const PageMetrics m = Metrics();
    EXPECT_EQ(PageCount(0, m), 0u);
    EXPECT_EQ(PageCount(1, m), 1u);
    EXPECT_EQ(PageCount(52, m), 1u);
    EXPECT_EQ(PageCount(53, m), 2u);
    EXPECT_EQ(PageCount(104, m), 2u);
    EXPECT_EQ(PageCount(105, m), 3u);
}

// The first page's body starts on line 5 below the subtitle, later pages' on line 4; the
// number stands on the last whole line, its left edge at (characters per line + its length)
// character widths / 2.
TEST(PlanPage, BodyAndNumberOfEachPage) {
    const PageMetrics m = Metrics();
    const PagePlan first = PlanPage(0, 110, m);
    EXPECT_EQ(first.FirstLine, 0u);
    EXPECT_EQ(first.LineCount, 52u);
    EXPECT_EQ(first.FirstBodyLine, 5);
    EXPECT_TRUE(first.Subtitle);
    EXPECT_EQ(first.NumberText, "-1-");
    EXPECT_EQ(first.NumberX, (80 + 3) * 8 / 2);
    const PagePlan third = PlanPage(2, 110, m);
    EXPECT_EQ(third.FirstLine, 104u);
    EXPECT_EQ(third.LineCount, 6u);
    EXPECT_EQ(third.FirstBodyLine, 4);
    EXPECT_FALSE(third.Subtitle);
    EXPECT_EQ(third.NumberText, "-3-");
    // The last body line of a full page stays above the number's line.
    EXPECT_LT(first.FirstBodyLine + int(first.LineCount) - 1, m.PageNumberLine);
    EXPECT_LT(PlanPage(1, 110, m).FirstBodyLine + 51, m.PageNumberLine);
    EXPECT_EQ(PlanPage(9, 110, m).NumberText, "-10-");
    EXPECT_EQ(PlanPage(9, 110, m).NumberX, (80 + 4) * 8 / 2);
}

TEST(PrintedLine, TabsExpandAtEveryTabStop) {
    struct Case {
        std::u32string_view line;
        int tabLength;
        std::u32string_view printed;
    } cases[] = {
        {U"\tx", 4, U"    x"},
        {U"ab\tc", 4, U"ab  c"},
        {U"abcd\te", 4, U"abcd    e"},
        {U"a\t\tb", 3, U"a     b"},
        {U"a\tb", 0, U"a b"},  // a length of 0 counts as 1
        {U"\u00e9\tb", 4, U"\u00e9   b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printed(c.line, 80, c.tabLength), c.printed) << int(c.line.size());
}

// A line wider than the page is cut, not wrapped, also where a tab takes it past the edge.
TEST(PrintedLine, CutAtThePrintableWidth) {
    EXPECT_EQ(Printed(U"abcdefghij", 6, 4), U"abcdef");
    EXPECT_EQ(Printed(U"abcdef", 6, 4), U"abcdef");
    EXPECT_EQ(Printed(U"abcde\tf", 6, 4), U"abcde ");
    EXPECT_EQ(Printed(U"\t\tab", 6, 4), U"      ");
    EXPECT_EQ(Printed(U"", 6, 4), U"");
}

TEST(LineListSubtitle, CentredWithinTheLine) {
    // 34 characters: 23 spaces centre them in 80.
    const std::u32string s = LineListSubtitle(U"needle", 80);
    EXPECT_EQ(s, std::u32string(23, U' ') + U"List of lines containing 'needle'.");
    EXPECT_EQ(LineListSubtitle(U"needle", 35), U"List of lines containing 'needle'.");
    EXPECT_EQ(LineListSubtitle(U"needle", 10), U"List of lines containing 'needle'.");
}
