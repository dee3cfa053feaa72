#pragma once

#include "platform/picture/colour.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace tavo::picture {

// The layout of an uncompressed BMP file with a 40-byte information header: the 14-byte file
// header, the information header, the palette (4 bytes an entry: blue, green, red, 0), the
// rows, each padded to a multiple of 4 bytes. All numbers little-endian.
inline constexpr std::size_t kBmpFileHeaderSize = 14;
inline constexpr std::size_t kBmpInfoHeaderSize = 40;
inline constexpr std::size_t kBmpHeaderSize = kBmpFileHeaderSize + kBmpInfoHeaderSize;
// A one-bit BMP: its two palette entries follow the headers; the rows begin at byte 62.
inline constexpr std::size_t kPaletteBackOffset = kBmpHeaderSize;
inline constexpr std::size_t kPaletteForeOffset = kBmpHeaderSize + 4;
inline constexpr std::size_t kMonoBmpHeaderSize = kBmpHeaderSize + 2 * 4;

inline void putLe16(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value);
    out[1] = static_cast<std::uint8_t>(value >> 8);
}
inline void putLe32(std::uint8_t* out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        out[i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}
inline std::uint16_t readLe16(const std::uint8_t* in) {
    return static_cast<std::uint16_t>(in[0] | in[1] << 8);
}
inline std::uint32_t readLe32(const std::uint8_t* in) {
    return in[0] | in[1] << 8 | in[2] << 16 | std::uint32_t(in[3]) << 24;
}
// A palette entry holds a colour in palette order, blue first.
inline void putPaletteEntry(std::uint8_t* out, PaletteColour colour) {
    putLe32(out, colour.value);
}

// The sizes of a bottom-up BMP of the given depth and palette.
struct BmpShape {
    std::int32_t width = 0;
    std::int32_t height = 0; // positive: the rows are stored bottom up
    int bitsPerPixel = 1;
    std::uint32_t paletteEntries = 2;
    // What the "colours used" field says: 0 means "as many as the depth allows".
    std::uint32_t coloursUsed = 0;
    std::uint32_t rowBytes = 0;
    std::uint32_t imageSize = 0;
    std::uint32_t fileSize = 0;
};

// The shape of a picture, or nothing when it is empty or too large for the 32-bit fields.
std::optional<BmpShape> bmpShape(std::int32_t width, std::int32_t height, int bitsPerPixel,
                                 std::uint32_t paletteEntries, std::uint32_t coloursUsed);

// The file and information headers of a BMP of that shape.
std::array<std::uint8_t, kBmpHeaderSize> bmpHeader(const BmpShape& shape);

// The headers and the two palette entries of a one-bit BMP (shape as bmpShape gives it).
std::array<std::uint8_t, kMonoBmpHeaderSize> monoBmpHeader(const BmpShape& shape,
                                                           PaletteColour back, PaletteColour fore);

} // namespace tavo::picture
