#pragma once

#include "core/bid_header.h"

#include <array>
#include <cstdint>

namespace tavo {

inline constexpr std::size_t kTempBmpHeaderSize = 62;
inline constexpr std::uint8_t kRowFillByte = 0x4B; // "K"

// The 62 header and palette bytes of the temporary picture: a one-bit, uncompressed,
// bottom-up BMP whose palette entries 0 and 1 are the two palette-order colours.
std::array<std::uint8_t, kTempBmpHeaderSize> tempBmpHeader(const BidLayout& layout,
                                                           std::uint32_t paletteBackColor,
                                                           std::uint32_t paletteForeColor);

// Byte offsets of the two palette entries, rewritten in place when the colours change.
inline constexpr std::size_t kPaletteBackOffset = 54;
inline constexpr std::size_t kPaletteForeOffset = 58;

} // namespace tavo
