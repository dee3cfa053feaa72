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

// A canvas over a surface held elsewhere.
class SurfaceCanvas final : public Canvas {
public:
    explicit SurfaceCanvas(gdi::Surface& surface) : m_surface(surface) {}

    gdi::IntRect drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                           const gdi::Pen& pen) override {
        return gdi::drawShape(m_surface, shape, a, b, pen);
    }
    gdi::IntRect replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to,
                                  const gdi::Pen& pen) override {
        return m_surface.replaceFilledBox(a, from, to, pen);
    }
    gdi::IntRect floodFill(gdi::IntPoint start, std::uint32_t boundary,
                           std::uint32_t fill) override {
        return m_surface.floodFill(start, boundary, fill);
    }
    std::uint64_t pixelsSerial() const override { return 0; }

private:
    gdi::Surface& m_surface;
};

} // namespace tavo::drawing
