/*
 * Checks the expansion of one-bit pictures, plain and zoomed, into 32-bit colours by comparing
 * whole rectangles with a lookup of each pixel. Both tests share kRects, whose left edges and
 * widths mostly fall off byte boundaries.
 */
#include "platform/gdi/expand.h"

#include "platform/gdi/zoom.h"
#include "tests/unit/gdi/mono_fixtures.h"

#include <gtest/gtest.h>

namespace tavo::gdi {
namespace {

using testing::kBack;
using testing::kFore;

// All lie inside 77 x 13; the last one ends exactly on the right and bottom edges, as 64 + 13 = 77
// and 12 + 1 = 13.
constexpr IntRect kRects[] = {
    {0, 0, 77, 13}, {3, 1, 1, 1}, {5, 2, 2, 5}, {7, 0, 9, 3}, {13, 4, 50, 9}, {64, 12, 13, 1},
};

TEST(ExpandMono, UnalignedRectsEqualPerPixelLookup) {
    const MonoBitmap picture = testing::strokePicture(77, 13, 5);
    for (const IntRect& rect : kRects) {
        // Three spare words a row reveal writes past the width: for the rectangle 2 wide the
        // stride is 5, and words 2 to 4 of each row must keep their filler.
        const std::size_t stride = std::size_t(rect.w) + 3;
        std::vector<std::uint32_t> out(stride * std::size_t(rect.h), 0xDEADBEEFu);
        expandMono(picture, rect, kBack, kFore, out.data(), stride);
        for (std::int32_t y = 0; y < rect.h; ++y) {
            for (std::int32_t x = 0; x < rect.w; ++x) {
                const bool fore = picture.pixel(rect.x + x, rect.y + y);
                ASSERT_EQ(out[std::size_t(y) * stride + std::size_t(x)], fore ? kFore : kBack)
                    << rect.x << "," << rect.y << " +" << x << "," << y;
            }
            for (std::size_t x = std::size_t(rect.w); x < stride; ++x)
                ASSERT_EQ(out[std::size_t(y) * stride + x], 0xDEADBEEFu) << "beyond the rect";
        }
    }
}

TEST(ExpandZoomed, UnalignedRectsEqualColourOfEachPixel) {
    const MonoBitmap picture = testing::strokePicture(231, 39, 9);
    // One zoom on each side of 1, because only the shrunk bitmap has a back plane and both forms
    // must expand correctly.
    for (float zoom : {0.33f, 2.0f}) {
        const ZoomedBitmap zoomed = zoomPicture(picture, 50, 50, zoom);
        ASSERT_EQ(zoomed.hasBackPlane(), zoom < 1.0f);
        for (const IntRect& rect : kRects) {
            std::vector<std::uint32_t> out(std::size_t(rect.w * rect.h), 0);
            expandZoomed(zoomed, rect, kBack, kFore, out.data(), std::size_t(rect.w));
            for (std::int32_t y = 0; y < rect.h; ++y)
                for (std::int32_t x = 0; x < rect.w; ++x)
                    ASSERT_EQ(out[std::size_t(y * rect.w + x)],
                              zoomed.colour(rect.x + x, rect.y + y, kBack, kFore))
                        << zoom << " at " << rect.x + x << "," << rect.y + y;
        }
    }
}

} // namespace
} // namespace tavo::gdi
