#pragma once

#include "tools/bidconvert/pages.h"

// The output formats. Each writes its file front to back into fd (which may be a pipe) from
// the pages' rows, a few rows at a time: memory stays a few MiB whatever the pictures' sizes.
// False when the file could not be written or a page could not be read (pages.failedInput()
// then names it).
namespace tavo::bidconvert {

// A one-bit PNG of the one page: grey for black and white, else a palette of the two colours.
bool writePng(Pages& pages, const PageStyle& style, int fd);
// A one-bit TIFF with CCITT Group 4 compression, a page (directory) for each page.
bool writeTiff(Pages& pages, const PageStyle& style, int fd);
// A PDF with a page for each page, each the picture's size at the resolution, the picture as
// a one-bit CCITT Group 4 image.
bool writePdf(Pages& pages, const PageStyle& style, int fd);

} // namespace tavo::bidconvert
