// The edit buffer in memory.
#include "search/editbuffer.h"

#include <algorithm>

void MemoryEditBuffer::Select(TextRange range) {
    range.Start = std::min(range.Start, m_bytes.size());
    range.End = std::clamp(range.End, range.Start, m_bytes.size());
    m_selection = SnapToCharacters(m_bytes, m_format, range);
}

void MemoryEditBuffer::ReplaceSelection(std::string_view text) {
    std::string bytes;
    if (EncodeUtf8Text(text, m_format, bytes) != 1) return;  // the caller checks it beforehand
    m_bytes.replace(m_selection.Start, m_selection.End - m_selection.Start, bytes);
    m_selection.Start += bytes.size();
    m_selection.End = m_selection.Start;
}
