#pragma once

#include "platform/gdi/mono_bitmap.h"

#include <cstdint>
#include <string>

namespace tavo::gdi::bench {

// A page that looks like a printed document: inch-wide margins and lines of text-like
// glyphs made of a few thick strokes, with the stroke width and glyph size following dpi.
// The same arguments always give the same pixels.
MonoBitmap documentPage(std::int32_t width, std::int32_t height, std::int32_t dpi,
                        unsigned seed = 1);

// Writes the picture as a binary PBM (1 is black, the foreground); false on failure.
bool writePbm(const MonoBitmap& picture, const std::string& path);

} // namespace tavo::gdi::bench
