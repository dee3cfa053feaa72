#include "platform/gdi/mono_stretch.h"

#include "platform/gdi/packed_row.h"

#include <algorithm>
#include <cstring>

namespace tavo::gdi {

namespace {

// The destination bytes one row of the column map touches, with the bits it writes.
struct RowWindow {
    std::size_t firstByte = 0;
    std::vector<std::uint8_t> mask;
};

RowWindow rowWindow(const AxisMap& columns) {
    RowWindow window;
    const std::int32_t last = columns.first + columns.size() - 1;
    window.firstByte = std::size_t(columns.first >> 3);
    window.mask.assign(std::size_t(last >> 3) - window.firstByte + 1, 0);
    for (std::int32_t k = 0; k < columns.size(); ++k) {
        if (columns.hi[k] > columns.lo[k]) {
            const std::int32_t x = columns.first + k;
            window.mask[std::size_t(x >> 3) - window.firstByte] |= std::uint8_t(0x80u >> (x & 7));
        }
    }
    return window;
}

void mergeRow(std::uint8_t* row, const RowWindow& window, const std::vector<std::uint8_t>& bits) {
    std::uint8_t* out = row + window.firstByte;
    const std::size_t n = window.mask.size();
    for (std::size_t j = 0; j < n; ++j)
        out[j] = std::uint8_t((out[j] & ~window.mask[j]) | (bits[j] & window.mask[j]));
}

} // namespace

void stretchMapped(ZoomedBitmap& dst, const AxisMap& columns, const AxisMap& rows,
                   const MonoBitmap& src) {
    if (columns.size() == 0 || rows.size() == 0 || src.empty())
        return;
    if (columns.reduces() || rows.reduces())
        dst.makeBackPlane();
    const bool writeBack = dst.hasBackPlane();
    const RowWindow window = rowWindow(columns);
    PackedRow fore(src.width);
    PackedRow back(src.width);
    std::vector<std::uint8_t> foreBits(window.mask.size());
    std::vector<std::uint8_t> backBits(window.mask.size());
    std::int32_t doneLo = -1;
    std::int32_t doneHi = -1;
    for (std::int32_t k = 0; k < rows.size(); ++k) {
        const std::int32_t lo = rows.lo[k];
        const std::int32_t hi = rows.hi[k];
        if (hi <= lo)
            continue;
        if (lo != doneLo || hi != doneHi) {
            fore.loadOr(src, lo, hi);
            gatherSpans(fore, columns, foreBits.data());
            if (writeBack) {
                back.loadNand(src, lo, hi);
                gatherSpans(back, columns, backBits.data());
            }
            doneLo = lo;
            doneHi = hi;
        }
        const std::int32_t y = rows.first + k;
        mergeRow(dst.anyFore.row(y), window, foreBits);
        if (writeBack)
            mergeRow(dst.anyBack.row(y), window, backBits);
    }
}

} // namespace tavo::gdi
