#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/zoomed_bitmap.h"

#include <cstddef>
#include <cstdint>

namespace tavo::gdi {

// Expands the part rect of a picture into 32-bit pixels for the screen, one colour for
// background and one for foreground (any byte order; they are copied as they are).
// out receives rect.h rows of rect.w pixels, outStride pixels apart. rect lies inside the
// picture. Cost follows rect, not the picture.
void expandMono(const MonoBitmap& picture, IntRect rect, std::uint32_t back, std::uint32_t fore,
                std::uint32_t* out, std::size_t outStride);
// The same for rows of bits laid out as a picture's, stride bytes apart from bits: rect.x is
// the first bit of each row, rect.y the first row.
void expandBits(const std::uint8_t* bits, std::size_t stride, IntRect rect, std::uint32_t back,
                std::uint32_t fore, std::uint32_t* out, std::size_t outStride);
void expandZoomed(const ZoomedBitmap& picture, IntRect rect, std::uint32_t back, std::uint32_t fore,
                  std::uint32_t* out, std::size_t outStride);

} // namespace tavo::gdi
