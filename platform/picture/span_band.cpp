/*
 * Reads rows in aligned bands of kRows, reusing the held band while y stays inside it.
 */
#include "platform/picture/span_band.h"

namespace tavo::picture {

bool SpanBand::hold(std::int32_t y) {
    // Row 130 of 150 gives top 128 and 22 rows.
    const std::int32_t top = y / kRows * kRows;
    if (top == m_top) {
        return false;
    }
    m_top = top;
    m_count = std::min(kRows, m_rows.height - top);
    m_spans.resize(std::size_t(kRows));
    for (std::int32_t i = 0; i < m_count; ++i) {
        m_rows.row(top + i, m_spans[std::size_t(i)]);
    }
    return true;
}

} // namespace tavo::picture
