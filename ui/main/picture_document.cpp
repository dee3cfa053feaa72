/*
 * Keeps the picture on show and, separately, the pixels being edited with their undo history.
 * Every drawing goes through draw, which makes the surface if there is none, opens a history step,
 * changes the pixels and tells the registered views which rectangles to repaint. Undo and redo
 * report their rectangles the same way, while making or releasing the surface tells the views that
 * everything was replaced. The history refers to the current surface alone, so it is cleared
 * whenever that surface is made or released.
 */
#include "ui/main/picture_document.h"

#include "ui/main/drawing_geometry.h"

#include <algorithm>
#include <new>

namespace tavo {

namespace {

// Joins several lambdas into one visitor for std::visit. A drawing type that no lambda accepts is
// a compile error, so a new kind cannot be forgotten in draw.
template <class... Ways> struct Overloaded : Ways... { using Ways::operator()...; };
template <class... Ways> Overloaded(Ways...) -> Overloaded<Ways...>;

} // namespace

void PictureDocument::setPicture(std::shared_ptr<const picture::MonoPicture> picture) {
    m_picture = std::move(picture);
}

void PictureDocument::beginEditing(std::shared_ptr<const picture::MonoPicture> picture,
                                   BlankPixels blank) {
    // The old surface has to go first, since makeWorkPixels returns at once while one exists.
    // Views are then told twice, once for the release and once for the new surface.
    releaseWorkPixels();
    m_workPicture = std::move(picture);
    m_blank = blank;
    m_blank.colour = ScreenColour{blank.colour.value & gdi::kColourMask};
    makeWorkPixels();
}

// The work picture is kept: a later draw would make a fresh surface from it, without the earlier
// drawings.
void PictureDocument::endEditing() {
    releaseWorkPixels();
}

// The view is not owned. It has to be removed before it is destroyed, or the next notification
// would use a dangling pointer.
void PictureDocument::addView(WorkPixelsView& view) {
    m_views.push_back(&view);
}

void PictureDocument::removeView(WorkPixelsView& view) {
    m_views.erase(std::remove(m_views.begin(), m_views.end(), &view), m_views.end());
}

void PictureDocument::makeWorkPixels() {
    if (!m_pixels.isNull()) {
        return;
    }
    m_history.clear();
    const auto& shown = m_workPicture;
    if (shown && !shown->bitmap.empty()) {
        // The picture keeps its colours in palette order, the surface in screen order.
        m_pixels =
            gdi::TiledSurface(std::shared_ptr<const gdi::MonoBitmap>(shown, &shown->bitmap),
                              toScreen(shown->backColour).value, toScreen(shown->foreColour).value);
    } else {
        m_pixels = gdi::TiledSurface(m_blank.width, m_blank.height, m_blank.colour.value);
    }
    // The serial rises on making and on releasing alike, and before the views are told.
    ++m_pixelsSerial;
    tellReplaced();
}

void PictureDocument::releaseWorkPixels() {
    if (m_pixels.isNull()) {
        return;
    }
    m_history.clear();
    m_pixels = gdi::TiledSurface{};
    ++m_pixelsSerial;
    tellReplaced();
}

// Returns the rectangle the drawing touched, empty if there is no surface. The views get the list
// in m_changed instead, which the repaint helpers fill for shapes and boxes.
gdi::IntRect PictureDocument::draw(const Drawing& drawing) {
    try {
        makeWorkPixels();
    } catch (const std::bad_alloc&) {
        // There is just nothing to draw on; the picture stays on show.
        m_pixels = gdi::TiledSurface{};
    }
    if (m_pixels.isNull()) {
        return {};
    }
    if (m_keepsHistory) {
        // Opened before any pixel changes. The step is not closed here, and undo and redo refuse
        // to run while it is open.
        m_history.openStep(m_pixels);
    }
    // The list is a member reused by each drawing; without clearing, old rectangles would be
    // reported again.
    m_changed.clear();
    const gdi::IntRect touched = std::visit(
        Overloaded{[this](const ShapeDrawing& d) {
                       const gdi::IntRect rect = m_pixels.drawShape(d.shape, d.a, d.b, d.pen);
                       drawing::repaintRects(d.shape, d.a, d.b, rect, m_changed);
                       return rect;
                   },
                   [this](const FilledBoxReplacement& d) {
                       const gdi::IntRect rect =
                           m_pixels.replaceFilledBox(d.a, d.from, d.to, d.pen);
                       drawing::replaceRepaintRects(d.a, d.from, d.to, gdi::undoesItself(d.pen.op),
                                                    rect, m_changed);
                       return rect;
                   },
                   [this](const FloodFillDrawing& d) {
                       const gdi::IntRect rect = m_pixels.floodFill(d.start, d.boundary, d.fill);
                       if (!rect.empty()) {
                           m_changed.push_back(rect);
                       }
                       return rect;
                   }},
        drawing);
    tellChanged(m_changed);
    return touched;
}

gdi::IntRect PictureDocument::drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                                        const gdi::Pen& pen) {
    return draw(ShapeDrawing{shape, a, b, pen});
}

gdi::IntRect PictureDocument::replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from,
                                               gdi::IntPoint to, const gdi::Pen& pen) {
    return draw(FilledBoxReplacement{a, from, to, pen});
}

gdi::IntRect PictureDocument::floodFill(gdi::IntPoint start, std::uint32_t boundary,
                                        std::uint32_t fill) {
    return draw(FloodFillDrawing{start, boundary, fill});
}

void PictureDocument::setKeepsHistory(bool on) {
    m_keepsHistory = on;
    if (!on) {
        // Steps kept from before would no longer match the pixels once drawings go unrecorded.
        m_history.clear();
    }
}

// nullopt means that nothing was undone, which differs from an undo that returns an empty list.
std::optional<std::vector<gdi::IntRect>> PictureDocument::undo() {
    if (!m_history.canUndo() || m_history.stepOpen()) {
        return std::nullopt;
    }
    std::vector<gdi::IntRect> rects = m_history.undo(m_pixels);
    tellChanged(rects);
    return rects;
}

std::optional<std::vector<gdi::IntRect>> PictureDocument::redo() {
    if (!m_history.canRedo() || m_history.stepOpen()) {
        return std::nullopt;
    }
    std::vector<gdi::IntRect> rects = m_history.redo(m_pixels);
    tellChanged(rects);
    return rects;
}

void PictureDocument::tellChanged(const std::vector<gdi::IntRect>& rects) {
    if (rects.empty()) {
        return;
    }
    // A view must not add or remove views from inside this call, as that would invalidate the loop
    // over m_views.
    for (WorkPixelsView* view : m_views) {
        view->workPixelsChanged(rects);
    }
}

void PictureDocument::tellReplaced() {
    for (WorkPixelsView* view : m_views) {
        view->workPixelsReplaced();
    }
}

} // namespace tavo
