#pragma once

#include "platform/picture/byte_sink.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavo::picture {

struct PngFormat {
    std::int32_t width = 0;
    std::int32_t height = 0;
    int bitDepth = 1; // 1, 4 or 8 bits a pixel (8 for truecolour)
    // The palette's colours (0x00RRGGBB), at most 1 << bitDepth; empty for grey, where a
    // one-bit pixel 0 is black and 1 white.
    std::vector<std::uint32_t> palette;
    bool truecolour = false;          // pixels of red, green and blue bytes, no palette
    std::uint32_t pixelsPerMetre = 0; // the physical resolution (pHYs), when not 0
    // The time of the last change (tIME, UTC): year, month, day, hour, minute, second.
    std::optional<std::array<int, 6>> modified;
    // Text chunks (tEXt) before the pixels: keyword and text, both Latin-1.
    std::vector<std::pair<std::string, std::string>> texts;
};

// Writes a PNG file front to back as its rows come in, top first, into a sink: the memory it
// needs is a row and a deflate stream's, whatever the size of the picture. Each row is stored
// unfiltered; level is zlib's compression level (0 stores the rows as they are, fastest).
class PngWriter {
public:
    PngWriter(const PngFormat& format, int level, ByteSink sink);
    ~PngWriter();
    PngWriter(const PngWriter&) = delete;
    PngWriter& operator=(const PngWriter&) = delete;

    // The bytes of a row: (width * bitDepth + 7) / 8, the first pixel in the highest bits
    // (three times width for truecolour).
    std::size_t rowBytes() const;
    // Every call false after a failure (of the sink, or of memory for zlib).
    bool addRow(const std::uint8_t* row);
    // Ends the file after the last row.
    bool finish();

private:
    struct Deflate;
    bool putChunk(const char* type, const std::uint8_t* data, std::size_t size);
    bool deflateSome(const std::uint8_t* data, std::size_t size, bool last);

    PngFormat m_format;
    ByteSink m_sink;
    std::unique_ptr<Deflate> m_deflate;
    std::vector<std::uint8_t> m_out; // deflated bytes of the IDAT chunk being gathered
    bool m_ok = true;
};

} // namespace tavo::picture
