#include "platform/picture/rows_png.h"

#include "platform/picture/colour.h"
#include "platform/picture/row_encoder.h"

#include <zlib.h>

namespace tavo::picture {

bool writeRowsPng(const gdi::RowSpans& rows, const ByteSink& sink,
                  const std::vector<std::uint32_t>& preferred) {
    if (rows.width <= 0 || rows.height <= 0) {
        return false;
    }
    RowEncoder encoder(rows, preferred);
    PngFormat format;
    format.width = rows.width;
    format.height = rows.height;
    format.truecolour = encoder.bitsPerPixel() == 24;
    format.bitDepth = format.truecolour ? 8 : encoder.bitsPerPixel();
    for (const std::uint32_t colour : encoder.colours()) {
        // 0x00RRGGBB is the palette order.
        format.palette.push_back(toPalette(ScreenColour{colour}).value);
    }
    // The fastest level: a program that pastes waits for the whole encoding, and for pages of
    // text the default level takes several times as long for two thirds of the size.
    PngWriter writer(format, Z_BEST_SPEED, sink);
    std::vector<std::uint8_t> row(writer.rowBytes());
    for (std::int32_t y = 0; y < rows.height; ++y) {
        encoder.encode(y, row.data(), RowEncoder::ByteOrder::RedFirst);
        if (!writer.addRow(row.data())) {
            return false;
        }
    }
    return writer.finish();
}

} // namespace tavo::picture
