/*
 * Keeps the loaded picture apart from the surface that drawings change, and makes that surface
 * only when it is needed. A drawing passes from a canvas override into draw(), which makes the
 * surface, opens a history step if history is kept and lets the surface do the work. Making or
 * releasing the surface clears the history, whose steps belong to the old pixels, then raises the
 * serial and calls the listener last. Undo and redo work on the same surface and report only
 * rectangles.
 */
#include "ui/main/picture_document.h"

#include <new>

namespace tavo {

namespace {

// The block of tiles that holds rect.
gdi::IntRect tilesOf(const gdi::IntRect& rect) {
    if (rect.empty()) {
        return {};
    }
    constexpr std::int32_t size = gdi::TiledSurface::kTileSize;
    const std::int32_t left = rect.x / size;
    const std::int32_t top = rect.y / size;
    // The last pixel is x + w - 1, so a rectangle ending on a tile's edge does not count the next
    // tile. If tiles were 64 wide, x = 60 and w = 10 would reach from column 0 to column 1, giving
    // 2 columns.
    return {left, top, (rect.x + rect.w - 1) / size - left + 1,
            (rect.y + rect.h - 1) / size - top + 1};
}

// Joins the call operators of several lambdas into one object, so that std::visit picks the lambda
// by the drawing's type. A drawing type added to the variant without a lambda here does not
// compile.
template <class... Ways> struct Overloaded : Ways... { using Ways::operator()...; };
template <class... Ways> Overloaded(Ways...) -> Overloaded<Ways...>;

} // namespace

void PictureDocument::setPicture(std::shared_ptr<const picture::MonoPicture> picture) {
    m_picture = std::move(picture);
}

void PictureDocument::setWorkPicture(std::shared_ptr<const picture::MonoPicture> picture) {
    // Released first, so the listener called from here still sees the old work picture. The new
    // pixels are not made until something asks for them.
    releaseWorkPixels();
    m_workPicture = std::move(picture);
}

// Takes effect the next time blank pixels are made; a surface that exists already keeps its size
// and colour.
void PictureDocument::setBlank(std::int32_t width, std::int32_t height, ScreenColour colour) {
    m_blankWidth = width;
    m_blankHeight = height;
    m_blankColour = ScreenColour{colour.value & gdi::kColourMask};
}

void PictureDocument::makeWorkPixels() {
    if (!m_pixels.isNull()) {
        return;
    }
    m_history.clear();
    const auto& shown = m_workPicture;
    // The shared pointer made here points at the bitmap but owns the whole picture, so the bitmap
    // stays alive for whoever holds it, even after another work picture is set.
    if (shown && !shown->bitmap.empty()) {
        // The picture keeps its colours in palette order, the surface in screen order.
        m_pixels =
            gdi::TiledSurface(std::shared_ptr<const gdi::MonoBitmap>(shown, &shown->bitmap),
                              toScreen(shown->backColour).value, toScreen(shown->foreColour).value);
    } else {
        m_pixels = gdi::TiledSurface(m_blankWidth, m_blankHeight, m_blankColour.value);
    }
    // Raised before the listener runs, so the listener already reads the new serial.
    ++m_pixelsSerial;
    changed();
}

void PictureDocument::makeWorkPixelsIfPossible() {
    try {
        makeWorkPixels();
    } catch (const std::bad_alloc&) {
        // There is just nothing to draw on; the picture stays on show.
        m_pixels = gdi::TiledSurface{};
    }
}

void PictureDocument::releaseWorkPixels() {
    if (m_pixels.isNull()) {
        return;
    }
    m_history.clear();
    m_pixels = gdi::TiledSurface{};
    ++m_pixelsSerial;
    changed();
}

DrawingChange PictureDocument::draw(const Drawing& drawing) {
    makeWorkPixelsIfPossible();
    if (m_pixels.isNull()) {
        return {};
    }
    // The step has to be open before the first pixel changes, or the history could not put the old
    // pixels back.
    if (m_keepsHistory) {
        m_history.openStep(m_pixels);
    }
    const gdi::IntRect pixels =
        std::visit(Overloaded{[this](const ShapeDrawing& d) {
                                  return m_pixels.drawShape(d.shape, d.a, d.b, d.pen);
                              },
                              [this](const FilledBoxReplacement& d) {
                                  return m_pixels.replaceFilledBox(d.a, d.from, d.to, d.pen);
                              },
                              [this](const FloodFillDrawing& d) {
                                  return m_pixels.floodFill(d.start, d.boundary, d.fill);
                              }},
                   drawing);
    return {pixels, tilesOf(pixels)};
}

gdi::IntRect PictureDocument::drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                                        const gdi::Pen& pen) {
    return draw(ShapeDrawing{shape, a, b, pen}).pixels;
}

gdi::IntRect PictureDocument::replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from,
                                               gdi::IntPoint to, const gdi::Pen& pen) {
    return draw(FilledBoxReplacement{a, from, to, pen}).pixels;
}

gdi::IntRect PictureDocument::floodFill(gdi::IntPoint start, std::uint32_t boundary,
                                        std::uint32_t fill) {
    return draw(FloodFillDrawing{start, boundary, fill}).pixels;
}

void PictureDocument::setKeepsHistory(bool on) {
    m_keepsHistory = on;
    if (!on) {
        m_history.clear();
    }
}

std::optional<std::vector<gdi::IntRect>> PictureDocument::undo() {
    // An open step means a drawing command is still adding to it, so closeStep() must come first.
    // The surface remains the same object: neither the serial nor the listener is touched, and the
    // caller learns what to repaint from the rectangles.
    if (!m_history.canUndo() || m_history.stepOpen()) {
        return std::nullopt;
    }
    return m_history.undo(m_pixels);
}

std::optional<std::vector<gdi::IntRect>> PictureDocument::redo() {
    if (!m_history.canRedo() || m_history.stepOpen()) {
        return std::nullopt;
    }
    return m_history.redo(m_pixels);
}

void PictureDocument::changed() {
    if (m_changed) {
        m_changed();
    }
}

} // namespace tavo
