// Page metrics, pagination, the page number's place and the body lines' text.
#include "fileview/engine/pagelayout.h"

#include <algorithm>

namespace {

// The header, the subtitle and the page number take 8 of a page's lines.
constexpr int ReservedLines = 8;

}  // namespace

int ComputePageMetrics(const PageGeometry& g, PageMetrics& m) {
    if (g.LineHeight <= 0 || g.CharWidth <= 0) return 0;
    m.LineHeight = g.LineHeight;
    m.CharWidth = g.CharWidth;
    m.CharsPerLine = g.PrintableWidth / g.CharWidth;
    m.PageLines = g.PrintableHeight / g.LineHeight;
    m.LinesPerPage = m.PageLines - ReservedLines;
    m.TabLength = std::max(g.TabLength, 1);
    m.TabStopDistance = g.CharWidth * m.TabLength;
    m.PageNumberLine = m.PageLines - 1;
    return m.LinesPerPage > 0 ? 1 : 0;
}

std::size_t PageCount(std::size_t lines, const PageMetrics& m) {
    if (m.LinesPerPage <= 0) return 0;
    const auto perPage = std::size_t(m.LinesPerPage);
    return lines / perPage + (lines % perPage != 0 ? 1 : 0);
}

PagePlan PlanPage(std::size_t page, std::size_t lines, const PageMetrics& m) {
    PagePlan plan;
    const auto perPage = std::size_t(std::max(m.LinesPerPage, 0));
    plan.FirstLine = std::min(page * perPage, lines);
    plan.LineCount = std::min(perPage, lines - plan.FirstLine);
    plan.FirstBodyLine = page == 0 ? FirstPageBodyLine : LaterPageBodyLine;
    plan.Subtitle = page == 0;
    plan.NumberText = "-" + std::to_string(page + 1) + "-";
    plan.NumberX = (m.CharsPerLine + int(plan.NumberText.size())) * m.CharWidth / 2;
    return plan;
}

std::u32string PrintedLine(std::u32string_view line, const PageMetrics& m) {
    const auto limit = std::size_t(std::max(m.CharsPerLine, 0));
    const auto tab = std::size_t(std::max(m.TabLength, 1));
    std::u32string out;
    for (char32_t c : line) {
        if (out.size() >= limit) break;
        if (c == U'\t')
            out.append(tab - out.size() % tab, U' ');
        else
            out.push_back(c);
    }
    if (out.size() > limit) out.resize(limit);
    return out;
}

std::u32string LineListSubtitle(std::u32string_view searchText, int charsPerLine) {
    std::u32string text = U"List of lines containing '";
    text.append(searchText);
    text.append(U"'.");
    const int room = charsPerLine - int(text.size());
    if (room > 0) text.insert(0, std::size_t(room / 2), U' ');
    return text;
}
