#pragma once

#include "core/bid_header.h"

#include <tiffio.h>

// The TIFF writer's set-up of libtiff, which its tests share.
namespace tavo::bidconvert {

// Silences libtiff's own messages: the converter names the file that failed itself.
void quietLibtiff();

// The fields of a one-bit picture of the layout's size, compressed with CCITT Group 4 in one
// strip.
bool setGroup4Fields(TIFF* tiff, const BidLayout& layout);

} // namespace tavo::bidconvert
