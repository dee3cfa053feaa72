#pragma once

#include "platform/gdi/axis_map.h"
#include "platform/gdi/mono_bitmap.h"

#include <cstdint>
#include <vector>

namespace tavo::gdi {

// One picture row as 64-bit words, pixel p in bit 63 - p % 64 of word p / 64, so that a
// shift left moves towards the left of the picture. One zero word more than the row needs
// lets every read of two neighbouring words stay inside.
class PackedRow {
public:
    explicit PackedRow(std::int32_t width);

    // The OR of source rows [lo, hi): a bit is set where one of them is foreground.
    void loadOr(const MonoBitmap& src, std::int32_t lo, std::int32_t hi);
    // The OR of the complements of rows [lo, hi): set where one of them is background.
    void loadNand(const MonoBitmap& src, std::int32_t lo, std::int32_t hi);

    const std::uint64_t* words() const { return m_words.data(); }
    std::int32_t width() const { return m_width; }

private:
    std::int32_t m_width;
    std::vector<std::uint64_t> m_words;
};

// For each destination position of columns, whether the row has a set bit in its span,
// stored as packed bits: position x goes to bit 7 - x % 8 of out[x / 8 - columns.first / 8].
// Positions with an empty span get an unspecified bit.
void gatherSpans(const PackedRow& row, const AxisMap& columns, std::uint8_t* out);

} // namespace tavo::gdi
