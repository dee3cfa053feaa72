#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/pen.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo::gdi {

struct IntPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    friend bool operator==(const IntPoint&, const IntPoint&) = default;
};

// A drawing surface of width x height 32-bit pixels 0x00BBGGRR (screen order), rows top
// first, width pixels a row. In memory the bytes of a pixel are red, green, blue, 0, which is
// QImage::Format_RGBX8888. Every pixel keeps its top byte 0; the flood fill relies on it.
//
// Pixel rules of the drawing operations (all points in surface pixels; points outside the
// surface are fine, only the pixels inside are drawn):
//  - Every shape includes both of its points: a line both end points, a box or filled box
//    both corners, whichever way round the two points are given. A shape whose two points
//    coincide paints that one pixel. (The work surface's tools skip such shapes, so that a
//    click leaves the pixel under the pointer as it was and the flood fill of a
//    double-click can start there.)
//  - Within one shape every pixel is drawn at most once (box corners, lines of length 0 and
//    1, boxes one pixel wide or high included), so drawing a shape twice with R2_NOT,
//    R2_XORPEN or R2_NOTXORPEN gives back every pixel exactly.
//  - A line is the Bresenham line between its points, worked out from the point with the
//    smaller x (on a vertical line, the smaller y), so line(a, b) and line(b, a) are the same
//    pixels. Where the ideal line passes exactly midway between two pixels, the one further
//    from that point is taken.
//  - The dotted style draws 4 pixels and leaves 4 alone, counted along the stroke from its
//    first pixel: a line from its first point as above, a box outline clockwise from its
//    top-left corner, along the top edge first. Pixels left alone keep their colour.
//    A filled box is always solid: the style applies to lines and box outlines.
//  - The pen's colour, style and raster operation apply to lines, box outlines and filled
//    boxes. The flood fill paints its fill colour as it is (the platform's flood fill paints
//    with the brush, not the pen).
// Each drawing operation returns the rectangle of the pixels it touched, inside the surface,
// empty when it touched none, so that only that part of the screen needs repainting.
class Surface {
public:
    Surface() = default;
    Surface(std::int32_t width, std::int32_t height, std::uint32_t colour = 0);
    // The picture in two colours: background and foreground pixels.
    static Surface fromMono(const MonoBitmap& picture, std::uint32_t back, std::uint32_t fore);
    // The part of the picture inside part, in two colours; empty when they do not overlap.
    static Surface fromMono(const MonoBitmap& picture, IntRect part, std::uint32_t back,
                            std::uint32_t fore);

    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }
    bool isNull() const { return m_width <= 0 || m_height <= 0; }
    IntRect rect() const { return {0, 0, m_width, m_height}; }
    const std::uint32_t* row(std::int32_t y) const {
        return m_pixels.data() + std::size_t(y) * std::size_t(m_width);
    }
    std::uint32_t* row(std::int32_t y) {
        return m_pixels.data() + std::size_t(y) * std::size_t(m_width);
    }
    std::uint32_t pixel(std::int32_t x, std::int32_t y) const { return row(y)[x]; }
    void setPixel(std::int32_t x, std::int32_t y, std::uint32_t colour) {
        row(y)[x] = colour & kColourMask;
    }
    bool contains(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < m_width && y < m_height;
    }

    IntRect drawLine(IntPoint from, IntPoint to, const Pen& pen);
    // A rectangle outline with opposite corners a and b.
    IntRect drawBox(IntPoint a, IntPoint b, const Pen& pen);
    // A rectangle with opposite corners a and b, outline and interior in the pen colour.
    IntRect drawFilledBox(IntPoint a, IntPoint b, const Pen& pen);
    // The rubber band step of a filled box: the same pixels as drawFilledBox(a, from) and then
    // drawFilledBox(a, to), but with R2_NOT, R2_XORPEN and R2_NOTXORPEN the pixels inside both
    // boxes come back as they were, so only the pixels inside one of them are drawn, which
    // costs the difference of the two boxes rather than twice their area. Returns the
    // rectangle of the pixels it touched (with R2_COPYPEN, both boxes).
    IntRect replaceFilledBox(IntPoint a, IntPoint from, IntPoint to, const Pen& pen);
    // Fills the 4-connected area that contains start and is bounded by pixels of the
    // boundary colour with the fill colour. Fills nothing when start lies outside the surface
    // or already has the boundary colour. When the fill colour differs from the boundary
    // colour, filled pixels are first marked in their top byte, so that they bound the fill
    // like boundary pixels do, and the mark is cleared at the end.
    IntRect floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill);

private:
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

// The shapes of the drawing tools, each drawn by the Surface call of its name.
enum class Shape : std::uint8_t { Line, Box, FilledBox };

// Draws shape between a and b with pen; returns the rectangle of the pixels it touched.
IntRect drawShape(Surface& surface, Shape shape, IntPoint a, IntPoint b, const Pen& pen);

} // namespace tavo::gdi
