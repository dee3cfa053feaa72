#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace tavo {

// A picture of palette indices, rows top first, one byte a pixel.
struct IndexedPicture {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::array<std::uint8_t, 3>> palette; // red, green, blue; at most 256
    std::vector<std::uint8_t> pixels;                 // width * height indices
};

// The PNG file of the picture: 8-bit palette colour, the image data in stored (uncompressed)
// deflate blocks, which every PNG reader takes and which cost no time to make. Thumbnails are
// small, so their size does not matter.
std::vector<std::uint8_t> pngFile(const IndexedPicture& picture);

} // namespace tavo
