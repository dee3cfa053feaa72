#pragma once

#include "core/bid_header.h"

#include <tiffio.h>

// What the TIFF writer and the Group 4 encoder for PDF share of libtiff's set-up.
namespace tavo::bidconvert {

// Silences libtiff's own messages: the converter names the file that failed itself.
void quietLibtiff();

// The fields of a one-bit picture of the layout's size, compressed with CCITT Group 4 in one
// strip (one stream, as a PDF image holds it).
bool setGroup4Fields(TIFF* tiff, const BidLayout& layout);

// Encoded data goes out every 64 KiB instead of once for each strip, which would hold a
// whole picture's worth.
bool setSmallWriteBuffer(TIFF* tiff);

} // namespace tavo::bidconvert
