#include "platform/gdi/expand.h"

#include <algorithm>
#include <array>

namespace tavo::gdi {

namespace {

// The eight pixels of every byte value, leftmost pixel first.
class ByteTable {
public:
    ByteTable(std::uint32_t back, std::uint32_t fore) {
        for (std::uint32_t value = 0; value < 256; ++value) {
            for (std::uint32_t bit = 0; bit < 8; ++bit) {
                m_pixels[value][bit] = (value >> (7 - bit)) & 1 ? fore : back;
            }
        }
    }
    const std::array<std::uint32_t, 8>& operator[](std::uint8_t value) const {
        return m_pixels[value];
    }

private:
    std::array<std::array<std::uint32_t, 8>, 256> m_pixels;
};

// One row of rect.w pixels from x = rect.x: per pixel up to the first whole byte, then eight
// pixels a byte from the table, then per pixel again.
void expandRow(const std::uint8_t* bits, std::int32_t x, std::int32_t w, const ByteTable& table,
               std::uint32_t* out) {
    const std::int32_t end = x + w;
    for (; x < end && (x & 7) != 0; ++x) {
        *out++ = table[bits[x >> 3]][x & 7];
    }
    for (; x + 8 <= end; x += 8, out += 8) {
        const auto& pixels = table[bits[x >> 3]];
        for (int i = 0; i < 8; ++i) {
            out[i] = pixels[i];
        }
    }
    for (; x < end; ++x) {
        *out++ = table[bits[x >> 3]][x & 7];
    }
}

} // namespace

void expandMono(const MonoBitmap& picture, IntRect rect, std::uint32_t back, std::uint32_t fore,
                std::uint32_t* out, std::size_t outStride) {
    if (rect.empty()) {
        return;
    }
    expandBits(picture.row(0), picture.stride, rect, back, fore, out, outStride);
}

void expandBits(const std::uint8_t* bits, std::size_t stride, IntRect rect, std::uint32_t back,
                std::uint32_t fore, std::uint32_t* out, std::size_t outStride) {
    if (rect.empty()) {
        return;
    }
    const ByteTable table(back, fore);
    for (std::int32_t y = 0; y < rect.h; ++y) {
        expandRow(bits + std::size_t(rect.y + y) * stride, rect.x, rect.w, table,
                  out + std::size_t(y) * outStride);
    }
}

void expandZoomed(const ZoomedBitmap& picture, IntRect rect, std::uint32_t back, std::uint32_t fore,
                  std::uint32_t* out, std::size_t outStride) {
    expandMono(picture.anyFore, rect, back, fore, out, outStride);
    if (!picture.hasBackPlane() || rect.empty()) {
        return;
    }
    // Pixels that combine both kinds take the AND of the two colours; they are found a byte
    // at a time and are rare outside the edges of strokes.
    const std::uint32_t both = back & fore;
    for (std::int32_t y = 0; y < rect.h; ++y) {
        const std::uint8_t* f = picture.anyFore.row(rect.y + y);
        const std::uint8_t* b = picture.anyBack.row(rect.y + y);
        std::uint32_t* line = out + std::size_t(y) * outStride;
        std::int32_t x = rect.x;
        const std::int32_t end = rect.x + rect.w;
        while (x < end) {
            const std::uint8_t mixed = f[x >> 3] & b[x >> 3];
            if (mixed == 0) {
                x = (x | 7) + 1;
                continue;
            }
            const std::int32_t stop = std::min((x | 7) + 1, end);
            for (; x < stop; ++x) {
                if ((mixed >> (7 - (x & 7))) & 1) {
                    line[x - rect.x] = both;
                }
            }
        }
    }
}

} // namespace tavo::gdi
