#pragma once

#include "platform/gdi/mono_bitmap.h"

#include <cstdint>

namespace tavo::gdi {

// A two-colour picture after a stretch copy with the black-on-white combine. When reducing,
// every destination pixel is the bitwise AND of the colours of the source pixels it combines,
// so it is the background colour, the foreground colour, or (when it combines both) their AND.
// anyFore marks the pixels that combine at least one foreground pixel, anyBack those that
// combine at least one background pixel. Pixels outside every copy are background.
// anyBack stays empty (0 x 0) as long as no pixel combines both kinds, as after enlarging or
// copying at natural size: then it stands for the complement of anyFore and the picture costs
// one bit a pixel. The first reducing copy fills it in.
struct ZoomedBitmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    MonoBitmap anyFore;
    MonoBitmap anyBack;

    // All background, with an empty anyBack.
    static ZoomedBitmap blank(std::int32_t width, std::int32_t height);
    bool hasBackPlane() const { return !anyBack.bits.empty(); }
    // Fills in anyBack as the complement of anyFore if it is empty.
    void makeBackPlane();
    // The colour of a pixel; the colours may be in either byte order.
    std::uint32_t colour(std::int32_t x, std::int32_t y, std::uint32_t back,
                         std::uint32_t fore) const;
};

} // namespace tavo::gdi
