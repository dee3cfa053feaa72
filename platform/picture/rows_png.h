#pragma once

#include "platform/gdi/row_spans.h"
#include "platform/picture/png_write.h"

#include <cstdint>
#include <vector>

namespace tavo::picture {

// Writes a picture read row by row as a PNG file: a palette image of 1, 4 or 8 bits a pixel
// when it has at most 256 colours (as spanColours gives them: preferred take the first
// entries), else 8-bit RGB. The rows are compressed as they come, so nothing picture-sized is
// held. False when the sink stopped or compression failed.
bool writeRowsPng(const gdi::RowSpans& rows, const ByteSink& sink,
                  const std::vector<std::uint32_t>& preferred = {});

} // namespace tavo::picture
