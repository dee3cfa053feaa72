/*
 * Works out the sizes of an uncompressed BMP and lays out its headers as bytes. bmpShape comes
 * first and refuses an empty picture or one too large for the format; the header functions then
 * take the numbers from the shape without checking them again. monoBmpHeader builds on bmpHeader
 * and adds the two palette entries.
 */
#include "platform/picture/bmp_layout.h"

#include <algorithm>
#include <limits>

namespace tavo::picture {

std::optional<BmpShape> bmpShape(std::int32_t width, std::int32_t height, int bitsPerPixel,
                                 std::uint32_t paletteEntries, std::uint32_t coloursUsed) {
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    // Rounded up to whole 32-bit units: 33 pixels of 1 bit give (33 + 31) / 32 * 4 = 8 bytes, 5
    // pixels of 24 bits give 16.
    const std::uint64_t rowBytes =
        (std::uint64_t(width) * std::uint64_t(bitsPerPixel) + 31) / 32 * 4;
    const std::uint64_t image = rowBytes * std::uint64_t(height);
    const std::uint64_t file = kBmpHeaderSize + 4 * std::uint64_t(paletteEntries) + image;
    // The file size is the largest of the three, so this one test also covers the narrowing of
    // rowBytes and image below.
    if (file > std::numeric_limits<std::uint32_t>::max()) {
        return std::nullopt;
    }
    return BmpShape{width,
                    height,
                    bitsPerPixel,
                    paletteEntries,
                    coloursUsed,
                    std::uint32_t(rowBytes),
                    std::uint32_t(image),
                    std::uint32_t(file)};
}

std::array<std::uint8_t, kBmpHeaderSize> bmpHeader(const BmpShape& shape) {
    std::array<std::uint8_t, kBmpHeaderSize> bytes{}; // the fields not set here are 0
    std::uint8_t* out = bytes.data();
    out[0] = 'B';
    out[1] = 'M';
    putLe32(out + 2, shape.fileSize);
    putLe32(out + 10, std::uint32_t(kBmpHeaderSize + 4 * shape.paletteEntries));
    putLe32(out + 14, std::uint32_t(kBmpInfoHeaderSize));
    putLe32(out + 18, std::uint32_t(shape.width));
    putLe32(out + 22, std::uint32_t(shape.height));
    putLe16(out + 26, 1); // planes
    putLe16(out + 28, std::uint32_t(shape.bitsPerPixel));
    putLe32(out + 34, shape.imageSize); // after the compression field, 0: none
    putLe32(out + 46, shape.coloursUsed);
    return bytes;
}

// The shape must have been made with two palette entries, or the row offset in the header would
// not match the 62 bytes returned.
std::array<std::uint8_t, kMonoBmpHeaderSize> monoBmpHeader(const BmpShape& shape,
                                                           PaletteColour back, PaletteColour fore) {
    std::array<std::uint8_t, kMonoBmpHeaderSize> bytes{};
    const auto headers = bmpHeader(shape);
    std::copy(headers.begin(), headers.end(), bytes.begin());
    putPaletteEntry(bytes.data() + kPaletteBackOffset, back);
    putPaletteEntry(bytes.data() + kPaletteForeOffset, fore);
    return bytes;
}

} // namespace tavo::picture
