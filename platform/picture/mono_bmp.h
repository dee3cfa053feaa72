#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/picture/colour.h"

#include <cstdint>
#include <string>

namespace tavo::picture {

enum class LoadResult {
    Loaded,
    Unreadable, // missing, not a regular file, or a read error
    Malformed,  // not an uncompressed one-bit BMP, or shorter than its rows
    TooLarge,   // the picture does not fit in memory
};

// A one-bit BMP as a picture of one bit a pixel, with the colours of its two palette entries.
// (Palette order, blue low, is also the order of a Qt 0xAARRGGBB pixel.)
struct MonoPicture {
    gdi::MonoBitmap bitmap;
    PaletteColour backColour{0x00FFFFFF}; // palette entry 0, the 0 bits
    PaletteColour foreColour{0x00000000}; // palette entry 1, the 1 bits
};

// Loads an uncompressed one-bit BMP (bottom-up or top-down rows). The rows are read straight
// into their places, top row first, keeping the file's 4-byte row padding as the stride.
// On failure picture is left as it was.
LoadResult loadMonoBmp(const std::string& path, MonoPicture& picture);

} // namespace tavo::picture
