/*
 * Keeps the planes of a stretched two-colour picture, starting with anyFore alone; makeBackPlane
 * adds the second, which lets colour tell mixed pixels from pure foreground.
 */
#include "platform/gdi/zoomed_bitmap.h"

namespace tavo::gdi {

ZoomedBitmap ZoomedBitmap::blank(std::int32_t width, std::int32_t height) {
    ZoomedBitmap bitmap;
    bitmap.anyFore = MonoBitmap::blank(width, height);
    bitmap.width = bitmap.anyFore.width;
    bitmap.height = bitmap.anyFore.height;
    return bitmap;
}

void ZoomedBitmap::makeBackPlane() {
    // An existing plane may mark mixed pixels, which a fresh complement would lose.
    if (hasBackPlane() || anyFore.empty()) {
        return;
    }
    anyBack = MonoBitmap::blank(anyFore.width, anyFore.height);
    const std::size_t rowBytes = (std::size_t(anyFore.width) + 7) / 8;
    // Masks off the padding bits that the complement sets: width 10 shifts by 6 and gives 0xC0,
    // width 16 shifts by 0 and keeps 0xFF.
    const auto lastMask = std::uint8_t(0xFFu << ((8 - anyFore.width % 8) % 8));
    for (std::int32_t y = 0; y < anyFore.height; ++y) {
        const std::uint8_t* fore = anyFore.row(y);
        std::uint8_t* back = anyBack.row(y);
        for (std::size_t j = 0; j < rowBytes; ++j) {
            back[j] = std::uint8_t(~fore[j]);
        }
        back[rowBytes - 1] &= lastMask;
    }
}

std::uint32_t ZoomedBitmap::colour(std::int32_t x, std::int32_t y, std::uint32_t back,
                                   std::uint32_t fore) const {
    if (!anyFore.pixel(x, y)) {
        return back;
    }
    return hasBackPlane() && anyBack.pixel(x, y) ? (back & fore) : fore;
}

} // namespace tavo::gdi
