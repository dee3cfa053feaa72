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
// Reads a binary PBM as written above; an empty picture on failure.
MonoBitmap readPbm(const std::string& path);
// Writes the picture as a BID file (its width a multiple of 8). A width beyond what the
// header holds is written as 99999, which rounds up to the 100000 pixels of the rows.
void writeBid(const MonoBitmap& page, const std::string& path);

// The largest picture a header can describe, 99999 x 9999 (its width rounded up to 8), as a
// document page at 300 dpi.
inline constexpr std::int32_t kLargestWidth = 99999 + 1;
inline constexpr std::int32_t kLargestHeight = 9999;
MonoBitmap largestPage();

// The A4 page of the benchmarks at 300 (2480 x 3508) or 1200 dpi (14032 x 9920): read from
// DIR/page<dpi>.pbm when the program was started with --pages=DIR (so that another program
// can measure the very same pixels), else made by documentPage.
const MonoBitmap& benchPage(std::int32_t dpi);
// Takes --pages=DIR out of the arguments; call before benchmark::Initialize.
void takePagesArgument(int& argc, char** argv);

} // namespace tavo::gdi::bench
