#pragma once

#include <cstdint>

namespace tavo::picture {

// Rows of one bit a pixel, the leftmost pixel in the high bit of its byte, as image files keep
// them; x and w count pixels from the row's left.

// Writes into out the bits of pixels[0, w) at x: 1 where a pixel is second. Only the bits of
// [x, x + w) change.
void packPixels(const std::uint32_t* pixels, std::int32_t x, std::int32_t w, std::uint32_t second,
                std::uint8_t* out);

// Writes the bits [x, x + w) of from (laid out as out, from pointing at the byte that holds
// bit x; null: all bits 0), each inverted
// where flip has a 1, and clears the bits after them in the last byte. The bits before x in
// the first byte stay, so that spans written left to right make the row with nothing cleared
// first.
void putBits(const std::uint8_t* from, std::uint8_t flip, std::int32_t x, std::int32_t w,
             std::uint8_t* out);

} // namespace tavo::picture
