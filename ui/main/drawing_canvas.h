#pragma once

#include "platform/gdi/surface.h"

#include <cstdint>

namespace tavo::drawing {

// What the drawing tools draw on: the three operations they need, with the pixel rules of
// gdi::Surface. Each returns the rectangle of the pixels it touched, inside the canvas, empty
// when it touched none. Points are in canvas pixels and may lie outside it. A canvas that
// has nothing to draw on (no picture, no memory for one) draws nothing.
class Canvas {
public:
    virtual gdi::IntRect drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                                   const gdi::Pen& pen) = 0;
    // See gdi::Surface::replaceFilledBox.
    virtual gdi::IntRect replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to,
                                          const gdi::Pen& pen) = 0;
    virtual gdi::IntRect floodFill(gdi::IntPoint start, std::uint32_t boundary,
                                   std::uint32_t fill) = 0;
    // Names the pixels drawn on: it changes whenever they are let go or made afresh, so that
    // what was drawn before is known to be gone.
    virtual std::uint64_t pixelsSerial() const = 0;

protected:
    ~Canvas() = default;
};

} // namespace tavo::drawing
