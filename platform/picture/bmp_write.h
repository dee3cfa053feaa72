#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/row_spans.h"
#include "platform/gdi/surface.h"
#include "platform/picture/byte_sink.h"
#include "platform/picture/colour.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace tavo::picture {

// Writes a picture read row by row as an uncompressed bottom-up BMP of the smallest depth
// that holds its colours exactly (colours as spanColours gives them: preferred take the first
// palette entries). False when the sink stopped or the picture is too large for the BMP
// fields.
//
// rowsFile, when given, is a file that may already hold the rows of the one-bit picture: a
// one-bit BMP of the picture (the file it was read from). When the file is an uncompressed
// bottom-up one-bit BMP of the same size with the palette the writer is to write, each stretch
// of rows that is all picture is copied from it (by copy, given the offset and size of those
// bytes in the file) rather than encoded: a surface drawn on in few places costs little more
// than a copy of the file.
struct RowsFile {
    std::function<bool(std::uint64_t offset, std::size_t size, std::uint8_t* out)> read;
    std::function<bool(std::uint64_t offset, std::uint64_t size)> copy;
};
bool writeRowsBmp(const gdi::RowSpans& rows, const ByteSink& sink,
                  const std::vector<std::uint32_t>& preferred = {},
                  const RowsFile* rowsFile = nullptr);

} // namespace tavo::picture
