#pragma once

#include "platform/gdi/surface.h"
#include "platform/gdi/tile_history.h"
#include "platform/gdi/tiled_surface.h"
#include "platform/picture/colour.h"
#include "platform/picture/mono_bmp.h"
#include "ui/main/drawing_canvas.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace tavo {

// One drawing on the work pixels, with the pixel rules of gdi::Surface.
struct ShapeDrawing {
    gdi::Shape shape;
    gdi::IntPoint a, b;
    gdi::Pen pen;
};
struct FilledBoxReplacement { // see gdi::Surface::replaceFilledBox
    gdi::IntPoint a, from, to;
    gdi::Pen pen;
};
struct FloodFillDrawing {
    gdi::IntPoint start;
    std::uint32_t boundary = 0;
    std::uint32_t fill = 0;
};
using Drawing = std::variant<ShapeDrawing, FilledBoxReplacement, FloodFillDrawing>;

// The size and colour of the work pixels made when there is no picture to make them from.
struct BlankPixels {
    std::int32_t width = 0;
    std::int32_t height = 0;
    ScreenColour colour{0x00FFFFFF};
};

// What an element that shows the work pixels hears from the document, without Qt.
class WorkPixelsView {
public:
    // These rectangles of the work pixels changed; together they hold every changed pixel
    // and about no more (the edges of a box, not its inside).
    virtual void workPixelsChanged(const std::vector<gdi::IntRect>& rects) = 0;
    // The work pixels were made afresh or let go: anything shown may differ.
    virtual void workPixelsReplaced() = 0;

protected:
    ~WorkPixelsView() = default;
};

// The picture the main window works on, without widgets: the picture loaded from the
// temporary picture, the work pixels the drawing tools and the clip frame draw on, and the
// selection taken from them. The commands read and change it; the picture elements show it
// and hear from it what changed. Modes are no part of it: they stay in the check marks of
// the menu, and the window's mode changes begin and end the work.
//
// The work pixels are the picture the work began on, made a tile at a time where a drawing
// first touches it (gdi::TiledSurface: one bit a pixel while a tile keeps to the picture's two
// colours, 32-bit while it holds another), or blank pixels when it began on none. Every drawing
// goes through draw(), the one entry that changes them; the drawing machine reaches it through the
// canvas. With the history kept (edit mode) each drawing joins the open step, which the window
// closes when a drawing command ends. The history goes whenever the work pixels are let go or made
// afresh.
class PictureDocument final : public drawing::Canvas {
public:
    // --- the loaded picture, shown by Image1
    const std::shared_ptr<const picture::MonoPicture>& picture() const { return m_picture; }
    void setPicture(std::shared_ptr<const picture::MonoPicture> picture);

    // --- the work pixels
    // Lets the old work pixels go and makes fresh ones (no tile yet) of picture, or blank
    // ones when it has no pixels: std::bad_alloc, with no work pixels, when there is no
    // memory even for that.
    void beginEditing(std::shared_ptr<const picture::MonoPicture> picture, BlankPixels blank);
    // Lets the work pixels go; a later drawing makes them afresh as the work began.
    void endEditing();
    // The picture the work began on.
    const std::shared_ptr<const picture::MonoPicture>& workPicture() const { return m_workPicture; }
    const gdi::TiledSurface& workPixels() const { return m_pixels; }
    // The work pixels as they are now, a tile at a time (commands read them without making
    // them whole); null when nothing has needed them yet.
    const gdi::TiledSurface* drawnPixels() const { return m_pixels.isNull() ? nullptr : &m_pixels; }
    // The elements told about every change of the work pixels, until removed.
    void addView(WorkPixelsView& view);
    void removeView(WorkPixelsView& view);

    // The one entry through which every drawing changes the work pixels, made first if there
    // are none (nothing is drawn when there is nothing to draw on). Gives the rectangle of
    // the pixels it touched, empty when none, and tells the views what changed. A tile, or
    // for a flood fill the whole surface, that cannot be had is std::bad_alloc before
    // anything is drawn.
    gdi::IntRect draw(const Drawing& drawing);

    // The canvas of the drawing machine, through draw().
    gdi::IntRect drawShape(gdi::Shape shape, gdi::IntPoint a, gdi::IntPoint b,
                           const gdi::Pen& pen) override;
    gdi::IntRect replaceFilledBox(gdi::IntPoint a, gdi::IntPoint from, gdi::IntPoint to,
                                  const gdi::Pen& pen) override;
    gdi::IntRect floodFill(gdi::IntPoint start, std::uint32_t boundary,
                           std::uint32_t fill) override;
    std::uint64_t pixelsSerial() const override { return m_pixelsSerial; }

    // --- the history of the drawings
    // Whether drawings join the history; turning it off forgets the history.
    void setKeepsHistory(bool on);
    // Ends the drawing command whose drawings the open step holds.
    void closeStep() { m_history.closeStep(); }
    // Takes back the last drawing command, or does the last one taken back again, tells the
    // views and gives the rectangles it put back; nothing when there is none or a command is
    // under way. std::bad_alloc, with nothing changed, when a tile cannot be had.
    std::optional<std::vector<gdi::IntRect>> undo();
    std::optional<std::vector<gdi::IntRect>> redo();
    const gdi::TileHistory& history() const { return m_history; }

    // --- the selection: the rectangle taken from the work pixels or the picture (TMPPIC's
    // retained image), empty when none was taken
    const gdi::Surface& selection() const { return m_selection; }
    void setSelection(gdi::Surface selection) { m_selection = std::move(selection); }

private:
    void makeWorkPixels();
    void releaseWorkPixels();
    void tellChanged(const std::vector<gdi::IntRect>& rects);
    void tellReplaced();

    std::shared_ptr<const picture::MonoPicture> m_picture;
    std::shared_ptr<const picture::MonoPicture> m_workPicture;
    BlankPixels m_blank;
    gdi::TiledSurface m_pixels;
    gdi::TileHistory m_history; // of m_pixels
    bool m_keepsHistory = false;
    std::uint64_t m_pixelsSerial = 0; // counts the times m_pixels was made or let go
    std::vector<WorkPixelsView*> m_views;
    std::vector<gdi::IntRect> m_changed; // what the last drawing changed, reused
    gdi::Surface m_selection;
};

} // namespace tavo
