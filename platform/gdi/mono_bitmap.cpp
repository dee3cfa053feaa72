/*
 * Makes blank one-bit pictures, sets single pixels in their packed rows and intersects pixel
 * rectangles.
 */
#include "platform/gdi/mono_bitmap.h"

#include <algorithm>

namespace tavo::gdi {

MonoBitmap MonoBitmap::blank(std::int32_t width, std::int32_t height) {
    MonoBitmap bitmap;
    if (width <= 0 || height <= 0) {
        return bitmap;
    }
    bitmap.width = width;
    bitmap.height = height;
    // Width 65 gives (65 + 63) / 64 * 8 = 16 bytes a row.
    bitmap.stride = (std::size_t(width) + 63) / 64 * 8;
    bitmap.bits.assign(bitmap.stride * std::size_t(height), 0);
    return bitmap;
}

void MonoBitmap::setPixel(std::int32_t x, std::int32_t y, bool foreground) {
    // Neither x nor y is checked, so both must lie inside the picture. x = 10 picks byte 1 and
    // mask 0x80 >> 2 = 0x20.
    std::uint8_t& byte = row(y)[x >> 3];
    const auto mask = std::uint8_t(0x80u >> (x & 7));
    byte = foreground ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
}

IntRect intersected(const IntRect& a, const IntRect& b) {
    // The edges are 64-bit because x + w can pass the 32-bit range.
    const std::int64_t left = std::max<std::int64_t>(a.x, b.x);
    const std::int64_t top = std::max<std::int64_t>(a.y, b.y);
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t(a.x) + a.w, std::int64_t(b.x) + b.w);
    const std::int64_t bottom =
        std::min<std::int64_t>(std::int64_t(a.y) + a.h, std::int64_t(b.y) + b.h);
    if (a.empty() || b.empty() || right <= left || bottom <= top) {
        return {};
    }
    return {std::int32_t(left), std::int32_t(top), std::int32_t(right - left),
            std::int32_t(bottom - top)};
}

} // namespace tavo::gdi
