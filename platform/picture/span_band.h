#pragma once

#include "platform/gdi/row_spans.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo::picture {

// The spans of a band of rows, read together so that the spans with pixels can be visited a
// span column at a time. On a tiled surface that goes down each tile's rows in turn: the
// memory of one tile after the other, which is read several times faster than a row across
// hundreds of tiles.
class SpanBand {
public:
    static constexpr std::int32_t kRows = 64;

    explicit SpanBand(const gdi::RowSpans& rows) : m_rows(rows) {}

    // Reads the band of kRows rows (fewer at the bottom) that holds row y; false when it
    // already held it.
    bool hold(std::int32_t y);
    const std::vector<gdi::RowSpan>& row(std::int32_t y) const {
        return m_spans[std::size_t(y - m_top)];
    }
    std::int32_t top() const { return m_top; }
    std::int32_t count() const { return m_count; }

    // Calls visit(y, span) for each span with pixels in the band: the first span of every row,
    // then the second, and so on.
    template <typename Visit> void forPixelSpans(Visit visit) const {
        std::size_t columns = 0;
        for (std::int32_t i = 0; i < m_count; ++i) {
            columns = std::max(columns, m_spans[std::size_t(i)].size());
        }
        for (std::size_t column = 0; column < columns; ++column) {
            for (std::int32_t i = 0; i < m_count; ++i) {
                const std::vector<gdi::RowSpan>& spans = m_spans[std::size_t(i)];
                if (column < spans.size() && spans[column].pixels) {
                    visit(m_top + i, spans[column]);
                }
            }
        }
    }

private:
    const gdi::RowSpans& m_rows;
    std::int32_t m_top = -1;
    std::int32_t m_count = 0;
    std::vector<std::vector<gdi::RowSpan>> m_spans;
};

} // namespace tavo::picture
