/*
 * Works out page and picture sizes in whole pixels first and divides by the pixels per unit last,
 * so that both share one pixel grid; pdfNumber then turns the results into text.
 */
#include "tools/bidconvert/pdf_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tavo::bidconvert {

namespace {

// The pixels of a side: the picture's, or the fewest whole pixels that make kLeastPageUnits.
std::int64_t pagePixels(std::int32_t picture, double pixelsPerUnit) {
    // The small allowance keeps a side of exactly 3 units from growing by a pixel.
    const auto least = std::int64_t(std::ceil(kLeastPageUnits * pixelsPerUnit - 1e-6));
    return std::max<std::int64_t>(picture, least);
}

} // namespace

PdfPageGeometry pdfPageFor(std::int32_t width, std::int32_t height, std::int32_t dpi) {
    PdfPageGeometry page;
    const double longest = std::max(width, height) * 72.0 / dpi;
    // 72000 pixels at 300 dpi are 17280 units, more than 14400, so userUnit becomes 2 and the side
    // 8640.
    page.userUnit = std::max(1, int(std::ceil(longest / kMostPageUnits)));
    const double pixelsPerUnit = dpi * double(page.userUnit) / 72.0;
    const std::int64_t pageWidth = pagePixels(width, pixelsPerUnit);
    const std::int64_t pageHeight = pagePixels(height, pixelsPerUnit);
    page.pageWidth = double(pageWidth) / pixelsPerUnit;
    page.pageHeight = double(pageHeight) / pixelsPerUnit;
    // Whole-number division keeps the picture on the grid: 10 pixels at 300 dpi get a page of 13,
    // with 1 pixel before and 2 after.
    page.imageX = double((pageWidth - width) / 2) / pixelsPerUnit;
    page.imageY = double((pageHeight - height) / 2) / pixelsPerUnit;
    page.imageWidth = width / pixelsPerUnit;
    page.imageHeight = height / pixelsPerUnit;
    return page;
}

std::string pdfNumber(double value) {
    // Digits before the point; the logarithm is not taken below 1, where zero would have none.
    // 595.2756 has 3 and gets 7 decimals.
    const int whole = value >= 1 ? int(std::floor(std::log10(value))) + 1 : 0;
    const int decimals = std::clamp(10 - whole, 0, 12);
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string number = text;
    // Without a point the final zeros belong to the number and must stay.
    if (number.find('.') != std::string::npos) {
        number.erase(number.find_last_not_of('0') + 1);
        if (number.back() == '.') {
            number.pop_back();
        }
    }
    return number;
}

} // namespace tavo::bidconvert
