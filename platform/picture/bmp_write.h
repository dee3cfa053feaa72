#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/row_spans.h"
#include "platform/gdi/surface.h"
#include "platform/picture/colour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavo::picture {

// Receives the bytes of a file in order; returns false to stop the writing.
using ByteSink = std::function<bool(const std::uint8_t* bytes, std::size_t size)>;

// The colours of a surface as spanColours gives them (see row_encoder.h).
std::vector<std::uint32_t> surfaceColours(const gdi::Surface& surface,
                                          const std::vector<std::uint32_t>& preferred = {});

// Writes a picture read row by row as an uncompressed bottom-up BMP of the smallest depth
// that holds its colours exactly (colours as spanColours gives them: preferred take the first
// palette entries). False when the sink stopped or the picture is too large for the BMP
// fields.
bool writeRowsBmp(const gdi::RowSpans& rows, const ByteSink& sink,
                  const std::vector<std::uint32_t>& preferred = {});
bool writeSurfaceBmp(const gdi::Surface& surface, const ByteSink& sink,
                     const std::vector<std::uint32_t>& preferred = {});

// Writes a one-bit picture as an uncompressed bottom-up one-bit BMP straight from its rows;
// back and fore are palette entries 0 and 1.
bool writeMonoBmp(const gdi::MonoBitmap& bitmap, PaletteColour back, PaletteColour fore,
                  const ByteSink& sink);

} // namespace tavo::picture
