/*
 * Encodes a one-bit picture or a 32-bit surface as PNG bytes in memory through Qt. Each encoder
 * wraps or builds a QImage, and both finish in writePng. For a surface, the result of
 * surfaceColours decides between an indexed image and a 24-bit one. Wrapped images read the
 * caller's pixels in place, so these must stay alive and unchanged during the call.
 */
#include "platform/clipboard/png_encode.h"

#include "platform/picture/bmp_write.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>

namespace tavo::clipboard {

namespace {

QByteArray writePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a memory buffer has no file suffix to take it from.
    QImageWriter writer(&buffer, "png");
    if (image.isNull() || !writer.write(image)) {
        return {};
    }
    return bytes;
}

QRgb opaque(std::uint32_t blueLow) {
    return 0xFF000000u | blueLow;
}

// Swaps the red and blue ends: 0x563412 has red 0x12, green 0x34 and blue 0x56, and qRgb adds full
// alpha.
QRgb opaqueFromScreen(std::uint32_t redLow) {
    return qRgb(int(redLow & 0xFF), int((redLow >> 8) & 0xFF), int((redLow >> 16) & 0xFF));
}

} // namespace

QByteArray encodeMonoPng(const picture::MonoPicture& picture) {
    const gdi::MonoBitmap& bitmap = picture.bitmap;
    if (bitmap.empty()) {
        return {};
    }
    // Qt's PNG writer hands the rows of a one-bit image to the encoder as they are.
    QImage image(bitmap.bits.data(), bitmap.width, bitmap.height, qsizetype(bitmap.stride),
                 QImage::Format_Mono);
    // Entry 0 colours the clear bits and entry 1 the set bits, so the order matters.
    image.setColorTable({opaque(picture.backColour.value), opaque(picture.foreColour.value)});
    return writePng(image);
}

QByteArray encodeSurfacePng(const gdi::Surface& surface) {
    if (surface.isNull()) {
        return {};
    }
    const std::vector<std::uint32_t> colours = picture::surfaceColours(surface);
    // No colours for a surface that has pixels means more than a palette can hold. The wrapping
    // below relies on rows following each other without padding.
    if (colours.empty()) {
        // Bytes red, green, blue, 0: the fourth is not looked at in this format.
        const QImage image(reinterpret_cast<const uchar*>(surface.row(0)), surface.width(),
                           surface.height(), qsizetype(surface.width()) * 4,
                           QImage::Format_RGBX8888);
        return writePng(image.convertToFormat(QImage::Format_RGB888));
    }
    QImage image(surface.width(), surface.height(), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (std::uint32_t colour : colours) {
        table.push_back(opaqueFromScreen(colour));
    }
    image.setColorTable(table);
    for (std::int32_t y = 0; y < surface.height(); ++y) {
        const std::uint32_t* pixels = surface.row(y);
        uchar* out = image.scanLine(y);
        std::uint32_t last = pixels[0];
        uchar index = 0;
        for (std::int32_t x = 0; x < surface.width(); ++x) {
            // The palette is searched only where the colour changes: a row A A B searches at x = 0
            // and x = 2. The test for x == 0 forces the first search, since last already equals
            // pixels[0].
            if (x == 0 || pixels[x] != last) {
                last = pixels[x];
                index = uchar(std::find(colours.begin(), colours.end(), last) - colours.begin());
            }
            out[x] = index;
        }
    }
    return writePng(image);
}

} // namespace tavo::clipboard
