/*
 * Draws each shape by wrapping surface and pen in a PixelTarget for that one call and handing it
 * to a shared paint routine, whose rectangle is returned unchanged.
 */
#include "platform/gdi/surface.h"

#include "platform/gdi/detail/paint_targets.h"
#include "platform/gdi/detail/shape_paint.h"

namespace tavo::gdi {

namespace {

using detail::PixelTarget;

bool dotted(const Pen& pen) {
    return pen.style == PenStyle::Dotted;
}

} // namespace

IntRect Surface::drawLine(IntPoint from, IntPoint to, const Pen& pen) {
    PixelTarget target(*this, pen);
    return detail::paintLine(target, from, to, dotted(pen));
}

IntRect Surface::drawBox(IntPoint a, IntPoint b, const Pen& pen) {
    PixelTarget target(*this, pen);
    return detail::paintBox(target, a, b, dotted(pen));
}

IntRect Surface::drawFilledBox(IntPoint a, IntPoint b, const Pen& pen) {
    PixelTarget target(*this, pen);
    return detail::paintFilledBox(target, a, b);
}

IntRect Surface::replaceFilledBox(IntPoint a, IntPoint from, IntPoint to, const Pen& pen) {
    PixelTarget target(*this, pen);
    // With XorPen, pen 0xFF turns pixel 0x0F into 0xF0 and a second pass restores 0x0F, so the
    // overlap can be left out.
    return detail::paintReplacedFilledBox(target, a, from, to, undoesItself(pen.op));
}

// Calls paintShape directly, so a change made only in drawLine or drawBox does not reach it.
IntRect drawShape(Surface& surface, Shape shape, IntPoint a, IntPoint b, const Pen& pen) {
    PixelTarget target(surface, pen);
    return detail::paintShape(target, shape, a, b, dotted(pen));
}

} // namespace tavo::gdi
