#pragma once

#include <cstdint>
#include <string>

// Where a picture goes on its PDF page. A page is the picture's physical size at the
// resolution, kept within the sizes every reader takes: 3 to 14 400 units a side. A picture
// larger than 200 inches makes its page count in larger units (/UserUnit, whole multiples
// of 1/72 inch, PDF 1.6); one smaller than 3 units gets a page of 3 units (rounded up to whole
// pixels) with the picture in its middle, placed on whole pixels, at its own size.
namespace tavo::bidconvert {

inline constexpr double kLeastPageUnits = 3;
inline constexpr double kMostPageUnits = 14400;

struct PdfPageGeometry {
    int userUnit = 1;                     // a unit is userUnit / 72 inch
    double pageWidth = 0, pageHeight = 0; // the MediaBox, in units
    double imageX = 0, imageY = 0;        // the picture's lower left corner, in units
    double imageWidth = 0, imageHeight = 0;
};

PdfPageGeometry pdfPageFor(std::int32_t width, std::int32_t height, std::int32_t dpi);

// A number as PDF writes it: plain decimals (PDF has no exponents), ten significant digits,
// no trailing zeros.
std::string pdfNumber(double value);

} // namespace tavo::bidconvert
