#pragma once

#include "tools/bidconvert/pages.h"

#include <cstdint>
#include <string>

// The output formats. Each writes its file front to back into fd (which may be a pipe) from
// the pages' rows, a few rows at a time: memory stays a few MiB whatever the pictures' sizes.
// False when the file could not be written (errno then says why) or a page could not be read
// (pages.failedInput() then names it).
namespace tavo::bidconvert {

// What every file says of where it comes from.
inline constexpr char kProducer[] = "TAVO bidconvert 1.5b";

// What a file says of itself besides its pictures.
struct FileFacts {
    std::int64_t made = 0; // seconds since 1970 (UTC): the creation date the file states
    std::string title;     // empty when there is none
};

// A one-bit PNG of the one page: grey for black and white, else a palette of the two colours.
bool writePng(Pages& pages, const PageStyle& style, const FileFacts& facts, int fd);
// A one-bit TIFF with CCITT Group 4 compression, a page (directory) for each page.
bool writeTiff(Pages& pages, const PageStyle& style, const FileFacts& facts, int fd);
// A PDF with a page for each page, each the picture's size at the resolution (see
// pdf_page.h), the picture as a one-bit CCITT Group 4 image.
bool writePdf(Pages& pages, const PageStyle& style, const FileFacts& facts, int fd);

} // namespace tavo::bidconvert
