#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/surface.h"
#include "platform/picture/colour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavo::picture {

// Receives the bytes of a file in order; returns false to stop the writing.
using ByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

// The colours of a surface when there are at most 256 of them, in screen order (red low),
// in the order of their first appearance from the top row, except that the colours of
// preferred that occur come first in that order (a picture's background and foreground then
// keep palette entries 0 and 1). Empty when the surface has more than 256 colours.
std::vector<std::uint32_t> surfaceColours(const gdi::Surface& surface,
                                          const std::vector<std::uint32_t>& preferred = {});

// The bits a pixel of a surface takes in the smallest standard BMP that holds every colour of
// the surface exactly: 1 for two colours or one, 4 up to 16, 8 up to 256, else 24.
int bmpBitsPerPixel(std::size_t colourCount);

// Writes the surface as an uncompressed bottom-up BMP of the smallest depth that holds its
// colours exactly (colours as surfaceColours gives them). False when the sink stopped or the
// picture is too large for the BMP fields.
bool writeSurfaceBmp(const gdi::Surface& surface, const ByteSink& sink,
                     const std::vector<std::uint32_t>& preferred = {});

// Writes a one-bit picture as an uncompressed bottom-up one-bit BMP straight from its rows;
// back and fore are palette entries 0 and 1.
bool writeMonoBmp(const gdi::MonoBitmap& bitmap, PaletteColour back, PaletteColour fore,
                  const ByteSink& sink);

// A surface of at most two colours as a one-bit picture: bit 1 where the pixel has the
// second colour of surfaceColours(surface, preferred). back and fore receive the two colours.
// False (bitmap untouched) when the surface has more colours.
bool packTwoColourSurface(const gdi::Surface& surface, const std::vector<std::uint32_t>& preferred,
                          gdi::MonoBitmap& bitmap, PaletteColour& back, PaletteColour& fore);

} // namespace tavo::picture
