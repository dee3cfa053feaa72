#pragma once

#include "platform/gdi/mono_bitmap.h"

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace tavo::gdi::testing {

// Colours whose AND is a third colour, so a combined pixel is told apart from both.
inline constexpr std::uint32_t kBack = 0x00F0F0F0u;
inline constexpr std::uint32_t kFore = 0x003C0FF3u;
inline constexpr std::uint32_t kBoth = kBack & kFore;

// A picture of short strokes and dots, denser than a page so that every combine case shows;
// with blankBands, every third band of 8 rows is left empty as between lines of text.
inline MonoBitmap strokePicture(std::int32_t width, std::int32_t height, unsigned seed,
                                bool blankBands = false) {
    MonoBitmap picture = MonoBitmap::blank(width, height);
    std::mt19937 random(seed);
    const int strokes = width * height / 12 + 1;
    for (int s = 0; s < strokes; ++s) {
        const std::int32_t x = std::int32_t(random() % unsigned(width));
        const std::int32_t y = std::int32_t(random() % unsigned(height));
        const bool across = random() & 1;
        const auto length = std::int32_t(random() % 4);
        for (std::int32_t k = 0; k <= length; ++k) {
            const std::int32_t px = across ? x + k : x;
            const std::int32_t py = across ? y : y + k;
            if (px < width && py < height && !(blankBands && (py / 8) % 3 == 0))
                picture.setPixel(px, py, true);
        }
    }
    return picture;
}

// A plain-pixel picture of colours, row after row.
struct ColourImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
    ColourImage(std::int32_t w, std::int32_t h, std::uint32_t fill)
        : width(w), height(h), pixels(std::size_t(w) * std::size_t(h), fill) {}
    std::uint32_t& at(std::int32_t x, std::int32_t y) {
        return pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

// A stretch copy done pixel by pixel from the rules: every destination pixel inside the
// image and inside dst ANDs the colours of its source pixels that lie inside the picture.
inline void naiveStretch(ColourImage& out, IntRect dst, const MonoBitmap& src, IntRect srcRect) {
    for (std::int64_t i = 0; i < dst.w; ++i) {
        const std::int64_t x = dst.x + i;
        if (x < 0 || x >= out.width)
            continue;
        const std::int64_t a = i * srcRect.w / dst.w;
        const std::int64_t b = std::max(a + 1, (i + 1) * srcRect.w / dst.w);
        for (std::int64_t j = 0; j < dst.h; ++j) {
            const std::int64_t y = dst.y + j;
            if (y < 0 || y >= out.height)
                continue;
            const std::int64_t c = j * srcRect.h / dst.h;
            const std::int64_t d = std::max(c + 1, (j + 1) * srcRect.h / dst.h);
            std::uint32_t colour = 0xFFFFFFFFu;
            bool any = false;
            for (std::int64_t sy = srcRect.y + c; sy < srcRect.y + d; ++sy) {
                for (std::int64_t sx = srcRect.x + a; sx < srcRect.x + b; ++sx) {
                    if (sx < 0 || sy < 0 || sx >= src.width || sy >= src.height)
                        continue;
                    any = true;
                    colour &= src.pixel(std::int32_t(sx), std::int32_t(sy)) ? kFore : kBack;
                }
            }
            if (any)
                out.at(std::int32_t(x), std::int32_t(y)) = colour;
        }
    }
}

} // namespace tavo::gdi::testing
