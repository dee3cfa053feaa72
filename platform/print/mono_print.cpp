#include "platform/print/mono_print.h"

#include <QColor>
#include <QImage>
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

// Whether memory of the given size can be had now; touched so that the request is made.
bool memoryAvailable(qsizetype bytes) {
    void* block = std::malloc(std::size_t(bytes));
    if (!block) {
        return false;
    }
    static_cast<volatile char*>(block)[0] = 0;
    std::free(block);
    return true;
}

// Qt's PDF engine keeps a one-bit image lossless (and one bit a pixel) only when its colour
// table is black and white in this order; any other table it re-encodes as a colour JPEG.
const QList<QRgb>& blackAndWhite() {
    static const QList<QRgb> table{QColor(Qt::black).rgba(), QColor(Qt::white).rgba()};
    return table;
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

} // namespace

QRectF pageTarget(QSize element, int resolution, QSizeF printable) {
    if (element.isEmpty() || printable.isEmpty() || resolution <= 0) {
        return {};
    }
    const double perPixel = resolution / kScreenDpi;
    const double scale = std::min(
        {perPixel, printable.width() / element.width(), printable.height() / element.height()});
    return {0.0, 0.0, element.width() * scale, element.height() * scale};
}

PrintResult printMono(QPrinter& printer, const MonoElement& element) {
    const QRectF target = pageTarget({element.width, element.height}, printer.resolution(),
                                     printer.pageRect(QPrinter::DevicePixel).size());
    const qsizetype stride = (qsizetype(element.width) + 31) / 32 * 4;
    const int bandRows =
        target.isEmpty() ? 0 : int(std::clamp<qsizetype>(kBandBytes / stride, 1, element.height));
    QImage band;
    if (bandRows > 0) {
        band = QImage(element.width, bandRows, QImage::Format_Mono);
        if (band.isNull() || !memoryAvailable(kEngineCopies * band.sizeInBytes())) {
            return PrintResult::NoMemory;
        }
        band.setColorTable(blackAndWhite());
    }
    // Foreground bits are 1, which the table prints white: a darker foreground is inverted.
    const bool foreBlack = qGray(element.fore) < qGray(element.back);
    QPainter page;
    if (!page.begin(&printer)) {
        return PrintResult::Failed;
    }
    page.setRenderHint(QPainter::LosslessImageRendering);
    const double scale = target.width() / std::max(1, element.width);
    for (int top = 0; top < element.height && bandRows > 0; top += bandRows) {
        const int rows = std::min(bandRows, element.height - top);
        if (!memoryAvailable(kEngineCopies * band.sizeInBytes())) {
            printer.abort(); // no part of a page goes to the printer
            page.end();
            return PrintResult::NoMemory;
        }
        element.rows(top, rows, band.bits(), std::size_t(band.bytesPerLine()));
        if (foreBlack) {
            invertRows(band, rows);
        }
        const QRectF where(target.left(), target.top() + top * scale, target.width(), rows * scale);
        page.drawImage(where, band, QRectF(0, 0, element.width, rows));
    }
    return page.end() ? PrintResult::Printed : PrintResult::Failed;
}

} // namespace tavo::print
