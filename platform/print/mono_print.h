#pragma once

#include <QRectF>
#include <QRgb>
#include <QSize>

#include <cstddef>
#include <cstdint>
#include <functional>

class QPrinter;

namespace tavo::print {

// Writes rows [top, top + count) of a one-bit picture into out, rows stride bytes apart: the
// most significant bit of a byte is the leftmost pixel, 1 a foreground pixel.
using MonoRows = std::function<void(std::int32_t top, std::int32_t count, std::uint8_t* out,
                                    std::size_t stride)>;

// A two-colour picture as it is shown on the screen, one screen pixel a picture pixel.
struct MonoElement {
    std::int32_t width = 0;
    std::int32_t height = 0;
    QRgb back = 0xFFFFFFFF;
    QRgb fore = 0xFF000000;
    MonoRows rows;
};

// Where an element of the given size in screen pixels lands on the page, in device pixels of
// a printer of the given resolution from the top-left corner of a printable area of the
// given size: at the physical size it has on a 96 dpi screen (15 twips a pixel), or, when
// that would not fit, scaled down in proportion to the largest size that does.
QRectF pageTarget(QSize element, int resolution, QSizeF printable);

enum class PrintResult { Printed, Failed, NoMemory };

// Whether memory of the given size can be had now.
using MemoryProbe = std::function<bool(std::size_t bytes)>;

// Asks the system: the memory is taken, touched and given back.
bool systemHasMemory(std::size_t bytes);

// Prints the element as one page: as one-bit images of exactly its pixels, placed and scaled
// by the page's transformation, so nothing is resampled here and the PDF or PostScript that
// leaves for the printer holds them losslessly. A picture whose bits exceed a band (32 MiB)
// goes as several images of whole rows, one under the other; memory stays at a few bands
// whatever the picture's size. A black-and-white picture goes as one-bit images; any other
// goes in its own two colours: its rectangle filled with the background, the foreground over
// it through each band's bits as a one-bit mask, in bands of fewer rows since the engine
// expands them to 32 bits a pixel.
// The band and the printer's copies of it are asked of hasMemory before the page begins, and
// the copies again before each band. NoMemory when they cannot be had, or when anything in the
// print, Qt's engine included, runs out of memory: no part of the page goes to the printer.
// Failed when the printer could not be started or the page not finished.
PrintResult printMono(QPrinter& printer, const MonoElement& element,
                      const MemoryProbe& hasMemory = systemHasMemory);

} // namespace tavo::print
