/*
 * Builds print elements whose size and colours are fixed at once, while their one-bit rows are
 * written later, when the rows callback is asked for a band. A set bit stands for the foreground,
 * the leftmost pixel in a byte's high bit. What a callback reads has to live as long as the
 * element: the picture is shared and the zoom view copied, but the tiled surface is held by
 * reference. Empty input gives a default element without a callback.
 */
#include "ui/main/print_element.h"

#include "platform/picture/bit_pack.h"
#include "platform/picture/colour.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tavo::printing {
namespace {

constexpr QRgb kOpaque = 0xFF000000u;

// Sum of the squared differences of the three low bytes. At most 3 * 255 * 255 = 195075, so it
// fits an int; no root is needed, as results are only compared with each other.
int distance(std::uint32_t a, std::uint32_t b) {
    int sum = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int d = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
        sum += d * d;
    }
    return sum;
}

void copyRows(const gdi::MonoBitmap& bitmap, std::int32_t top, std::int32_t count,
              std::uint8_t* out, std::size_t stride) {
    // Whole bytes, so 10 pixels take 2; the rest of each stride is left untouched.
    const std::size_t bytes = (std::size_t(bitmap.width) + 7) / 8;
    for (std::int32_t y = 0; y < count; ++y) {
        std::memcpy(out + std::size_t(y) * stride, bitmap.row(top + y), bytes);
    }
}

print::MonoElement withColours(std::int32_t width, std::int32_t height, std::uint32_t back,
                               std::uint32_t fore) {
    print::MonoElement element;
    element.width = std::max(width, 0);
    element.height = std::max(height, 0);
    element.back = back | kOpaque;
    element.fore = fore | kOpaque;
    return element;
}

} // namespace

bool nearerFore(std::uint32_t colour, std::uint32_t back, std::uint32_t fore) {
    // A tie counts as background. Between white as back and black as fore, 0x7F7F7F is foreground
    // (48387 against 49152) and 0x808080 is background.
    return distance(colour, fore) < distance(colour, back);
}

print::MonoElement pictureElement(std::shared_ptr<const picture::MonoPicture> picture) {
    if (!picture || picture->bitmap.empty()) {
        return {};
    }
    print::MonoElement element = withColours(picture->bitmap.width, picture->bitmap.height,
                                             picture->backColour.value, picture->foreColour.value);
    // Holding the shared pointer keeps the bitmap alive until the element is gone.
    element.rows = [picture](std::int32_t top, std::int32_t count, std::uint8_t* out,
                             std::size_t stride) {
        copyRows(picture->bitmap, top, count, out, stride);
    };
    return element;
}

print::MonoElement workSurfaceElement(std::shared_ptr<const picture::MonoPicture> picture,
                                      const gdi::TiledSurface& pixels) {
    if (!picture || picture->bitmap.empty() || pixels.isNull()) {
        return {};
    }
    // With no tile made, the element reads the picture alone and keeps no reference to pixels.
    if (pixels.tilesMade() == 0) {
        return pictureElement(std::move(picture));
    }
    print::MonoElement element = withColours(pixels.width(), pixels.height(),
                                             picture->backColour.value, picture->foreColour.value);
    // Tile pixels are compared in screen form, so these are converted, unlike the colours given to
    // the element above.
    const std::uint32_t back = toScreen(picture->backColour).value;
    const std::uint32_t fore = toScreen(picture->foreColour).value;
    // The surface must outlive the element, and a band shows the drawings present when it is asked
    // for.
    element.rows = [&pixels, back, fore](std::int32_t top, std::int32_t count, std::uint8_t* out,
                                         std::size_t stride) {
        // The bits of the picture and of the tiles that keep them are copied; only the pixels
        // of 32-bit tiles are looked at one by one.
        const gdi::RowSpans rows = pixels.rows();
        std::vector<gdi::RowSpan> spans;
        for (std::int32_t y = 0; y < count; ++y) {
            std::uint8_t* row = out + std::size_t(y) * stride;
            // The loop over 32-bit pixels only sets foreground bits, so background ones must
            // already be 0.
            std::memset(row, 0, (std::size_t(pixels.width()) + 7) / 8);
            rows.row(top + y, spans);
            for (const gdi::RowSpan& span : spans) {
                if (!span.pixels) {
                    ::tavo::picture::putBits(span.bits, 0, span.x, span.w, row);
                    continue;
                }
                for (std::int32_t i = 0; i < span.w; ++i) {
                    const std::uint32_t colour = span.pixels[i];
                    // Exact matches settle most cases cheaply; the distance is worked out only for
                    // a third colour.
                    if (colour == fore || (colour != back && nearerFore(colour, back, fore))) {
                        const std::int32_t x = span.x + i;
                        // For x = 10 this sets 0x20 in byte 1.
                        row[x >> 3] |= std::uint8_t(0x80 >> (x & 7));
                    }
                }
            }
        }
    };
    return element;
}

print::MonoElement zoomElement(const gdi::ZoomView& view, std::uint32_t back, std::uint32_t fore) {
    if (view.width() <= 0 || view.height() <= 0) {
        return {};
    }
    print::MonoElement element = withColours(view.width(), view.height(), back, fore);
    // With white as back and black as fore the AND is black, so mixed pixels print as foreground;
    // with the two swapped it is still black, now the background.
    const bool mixedIsFore = nearerFore(back & fore, back, fore);
    element.rows = [view, mixedIsFore](std::int32_t top, std::int32_t count, std::uint8_t* out,
                                       std::size_t stride) {
        const gdi::ZoomedBitmap band = view.render({0, top, view.width(), count});
        // The band was rendered from top, so its own rows start at 0.
        copyRows(band.anyFore, 0, count, out, stride);
        if (mixedIsFore || !band.hasBackPlane()) {
            return;
        }
        const std::size_t bytes = (std::size_t(band.width) + 7) / 8;
        for (std::int32_t y = 0; y < count; ++y) {
            std::uint8_t* row = out + std::size_t(y) * stride;
            const std::uint8_t* both = band.anyBack.row(y);
            for (std::size_t i = 0; i < bytes; ++i) {
                // Clears mixed pixels, leaving those with foreground sources alone: 1100 with a
                // back plane of 0110 becomes 1000.
                row[i] &= std::uint8_t(~both[i]);
            }
        }
    };
    return element;
}

} // namespace tavo::printing
