#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/picture/bmp_layout.h"
#include "platform/picture/bmp_write.h"

#include <algorithm>
#include <vector>

namespace tavo::test {

// Writes a one-bit picture as the uncompressed bottom-up one-bit BMP the temporary picture
// is, straight from its rows (padding bits cleared); back and fore are palette entries 0 and
// 1. False when the picture is too large for the BMP fields (before any row is read) or the
// sink stopped.
inline bool writeMonoBmp(const gdi::MonoBitmap& bitmap, PaletteColour back, PaletteColour fore,
                         const picture::ByteSink& sink) {
    const auto shape = picture::bmpShape(bitmap.width, bitmap.height, 1, 2, 2);
    if (!shape) {
        return false;
    }
    const auto header = picture::monoBmpHeader(*shape, back, fore);
    if (!sink(header.data(), header.size())) {
        return false;
    }
    const std::size_t used = (std::size_t(bitmap.width) + 7) / 8;
    const auto lastMask = static_cast<std::uint8_t>(0xFF00u >> (((bitmap.width - 1) & 7) + 1));
    std::vector<std::uint8_t> row(shape->rowBytes);
    for (std::int32_t y = bitmap.height - 1; y >= 0; --y) {
        std::fill(row.begin(), row.end(), std::uint8_t(0));
        std::copy(bitmap.row(y), bitmap.row(y) + used, row.begin());
        row[used - 1] &= lastMask;
        if (!sink(row.data(), row.size())) {
            return false;
        }
    }
    return true;
}

} // namespace tavo::test
