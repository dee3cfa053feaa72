#include "platform/print/mono_print.h"

#include <QColor>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cstdlib>
#include <new>

namespace tavo::print {
namespace {

constexpr double kScreenDpi = 96.0; // 1440 twips an inch / 15 twips a pixel
constexpr qsizetype kBandBytes = qsizetype(32) << 20;
// The printer's engine copies each image once and compresses the copy.
constexpr qsizetype kEngineCopies = 2;
// A coloured band the engine expands to 32 bits a pixel, then to the colour and mask streams
// and their compressed copies: a few bytes a pixel, so it is a band of far fewer pixels.
constexpr qsizetype kColourBandPixels = qsizetype(4) << 20;
constexpr qsizetype kColourEngineBytesPerPixel = 12;

// Qt's PDF engine keeps a one-bit image lossless (and one bit a pixel) only when its colour
// table is black and white in this order; any other table it re-encodes as a colour JPEG.
const QList<QRgb>& blackAndWhiteTable() {
    static const QList<QRgb> table{QColor(Qt::black).rgba(), QColor(Qt::white).rgba()};
    return table;
}

bool isBlackAndWhite(QRgb back, QRgb fore) {
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    return (back == white && fore == black) || (back == black && fore == white);
}

// Qt's PDF engine writes a coloured one-bit band as its foreground colour under a one-bit
// mask, both lossless: the background shows through where the mask leaves it open.
QList<QRgb> foregroundOverClear(QRgb fore) {
    return {qRgba(0, 0, 0, 0), fore};
}

void invertRows(QImage& band, int rows) {
    const qsizetype bytes = band.bytesPerLine();
    for (int y = 0; y < rows; ++y) {
        uchar* row = band.scanLine(y);
        for (qsizetype i = 0; i < bytes; ++i) {
            row[i] = uchar(~row[i]);
        }
    }
}

// Gives up a page that has begun without sending any of it. Qt's PDF and CUPS engines cannot
// abort (they send the job when the page ends, also when their end is left by an exception),
// so the engine is stopped unended and the painter then ends without calling it again. What
// the engine had written stays in its spool file.
void abandonPage(QPrinter& printer, QPainter& page) {
    printer.abort();
    if (QPaintEngine* engine = page.paintEngine()) {
        engine->setActive(false);
    }
    page.end();
}

} // namespace

bool systemHasMemory(std::size_t bytes) {
    void* block = std::malloc(bytes);
    if (!block) {
        return false;
    }
    static_cast<volatile char*>(block)[0] = 0;
    std::free(block);
    return true;
}

QRectF pageTarget(QSize element, int resolution, QSizeF printable) {
    if (element.isEmpty() || printable.isEmpty() || resolution <= 0) {
        return {};
    }
    const double perPixel = resolution / kScreenDpi;
    const double scale = std::min(
        {perPixel, printable.width() / element.width(), printable.height() / element.height()});
    return {0.0, 0.0, element.width() * scale, element.height() * scale};
}

PrintResult printMono(QPrinter& printer, const MonoElement& element, const MemoryProbe& hasMemory) {
    const QRectF target = pageTarget({element.width, element.height}, printer.resolution(),
                                     printer.pageRect(QPrinter::DevicePixel).size());
    const QRgb back = element.back | 0xFF000000u;
    const QRgb fore = element.fore | 0xFF000000u;
    const bool blackAndWhite = isBlackAndWhite(back, fore);
    const qsizetype stride = (qsizetype(element.width) + 31) / 32 * 4;
    const int bandRows =
        target.isEmpty()
            ? 0
            : int(std::clamp<qsizetype>(blackAndWhite ? kBandBytes / stride
                                                      : kColourBandPixels / element.width,
                                        1, element.height));
    QImage band;
    std::size_t engineBytes = 0;
    if (bandRows > 0) {
        engineBytes =
            std::size_t(blackAndWhite ? kEngineCopies * stride * bandRows
                                      : kColourEngineBytesPerPixel * element.width * bandRows);
        if (!hasMemory(std::size_t(stride * bandRows))) {
            return PrintResult::NoMemory;
        }
        band = QImage(element.width, bandRows, QImage::Format_Mono);
        if (band.isNull() || !hasMemory(engineBytes)) {
            return PrintResult::NoMemory;
        }
        band.setColorTable(blackAndWhite ? blackAndWhiteTable() : foregroundOverClear(fore));
    }
    // Foreground bits are 1, which the black-and-white table prints white: a black
    // foreground is inverted.
    const bool invert = blackAndWhite && fore != qRgb(255, 255, 255);
    QPainter page;
    try {
        if (!page.begin(&printer)) {
            return PrintResult::Failed;
        }
        page.setRenderHint(QPainter::LosslessImageRendering);
        if (!blackAndWhite && bandRows > 0) {
            page.fillRect(target, QColor(back));
        }
        const double scale = target.width() / std::max(1, element.width);
        for (int top = 0; top < element.height && bandRows > 0; top += bandRows) {
            const int rows = std::min(bandRows, element.height - top);
            if (!hasMemory(engineBytes)) {
                throw std::bad_alloc();
            }
            element.rows(top, rows, band.bits(), std::size_t(band.bytesPerLine()));
            if (invert) {
                invertRows(band, rows);
            }
            const QRectF where(target.left(), target.top() + top * scale, target.width(),
                               rows * scale);
            page.drawImage(where, band, QRectF(0, 0, element.width, rows));
        }
        return page.end() ? PrintResult::Printed : PrintResult::Failed;
    } catch (const std::bad_alloc&) {
        abandonPage(printer, page);
        return PrintResult::NoMemory;
    }
}

} // namespace tavo::print
