#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/row_spans.h"
#include "platform/gdi/surface.h"
#include "platform/gdi/tile_pixels.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tavo::gdi {

class FillArea;

// Told by a TiledSurface of each tile a drawing writes into while the tile still shows its
// pixels from before the drawing, so that they can be kept as they were (copy on first
// write): before the write, or, for the tools' flood fill, after its walk with the tile's old
// pixels put back for the moment.
class TileWriteObserver {
public:
    // The pixels of the tile change; true when the observer took note of it only now.
    virtual bool beforeWrite(std::int32_t column, std::int32_t row) = 0;
    // A tile that beforeWrite took note of during this drawing and that the drawing left
    // untouched after all.
    virtual void leftUnwritten(std::int32_t column, std::int32_t row) = 0;

protected:
    ~TileWriteObserver() = default;
};

// A surface made a tile at a time: a tile gets pixels of its own when a drawing first touches
// it, and until then it is read straight from the one-bit picture in its two colours (or is
// the plain colour of a surface without a picture). A tile keeps one bit a pixel while it
// holds only those two colours, and 32-bit pixels only while a drawing has put another colour
// on it (a pen that turns one of the two into a third, a fill in a third): it goes back to
// bits once the drawings leave it the two colours again. So the memory it needs grows with
// what has been drawn, a bit a pixel for what keeps to the picture's colours. Every drawing
// gives exactly the pixels and the touched rectangle of the same drawing on a whole Surface:
// the shapes' pixel rules do not depend on where the surface starts, so each touched tile is
// drawn on with the points moved to its own corner, by the same code for either form.
// A flood fill that fills with its boundary colour (as the tools fill) walks the tiles' bits
// and the picture's by scan lines a word at a time, and gives the tiles it covers pixels of
// their own as it reaches them; any other works out the area it covers first and then makes
// only the tiles in which it changes a pixel. Memory that cannot be had is std::bad_alloc
// with the surface as it was.
// A copy shares the pixels made so far with the original, and each of them makes its own copy
// of a tile when it next draws on it: a copy is a snapshot that costs little while the surface
// goes on being drawn on.
class TiledSurface {
public:
    static constexpr std::int32_t kTileSize = 256;

    TiledSurface() = default;
    // The picture in colours back and fore (0x00BBGGRR); the picture is shared, not copied.
    TiledSurface(std::shared_ptr<const MonoBitmap> picture, std::uint32_t back, std::uint32_t fore,
                 std::int32_t tileSize = kTileSize);
    TiledSurface(std::int32_t width, std::int32_t height, std::uint32_t colour,
                 std::int32_t tileSize = kTileSize);

    bool isNull() const { return m_width <= 0 || m_height <= 0; }
    std::int32_t width() const { return m_width; }
    std::int32_t height() const { return m_height; }

    IntRect drawShape(Shape shape, IntPoint a, IntPoint b, const Pen& pen);
    IntRect replaceFilledBox(IntPoint a, IntPoint from, IntPoint to, const Pen& pen);
    IntRect floodFill(IntPoint start, std::uint32_t boundary, std::uint32_t fill);

    // The pixels of rect (inside the surface) into out, rows outStride pixels apart.
    void read(IntRect rect, std::uint32_t* out, std::size_t outStride) const;
    // How many tiles have pixels of their own.
    std::size_t tilesMade() const;
    // The rows as spans: the pixels or bits of each tile that has its own, and the stretches
    // of tiles without them in between as one span of the picture's bits each. Valid while the
    // surface is not drawn on.
    RowSpans rows() const;

    // The tiles, by column and row from the top-left; the last column and row may be cut.
    std::int32_t tileColumns() const { return m_columns; }
    std::int32_t tileRows() const { return m_rows; }
    IntRect tileRect(std::int32_t column, std::int32_t row) const;
    // Told of every tile a drawing writes into (a flood fill tells only of the tiles in which
    // it changes a pixel); null for none. It must outlive its use; a copy of the surface
    // has none.
    void setWriteObserver(TileWriteObserver* observer) { m_observer.observer = observer; }
    // The tile's pixels as they are now, apart from the surface (a tile shared with it is
    // copied when the surface next draws on it); null while the tile has none of its own (it
    // still shows the picture or the plain colour).
    std::shared_ptr<TilePixels> keepTile(std::int32_t column, std::int32_t row) const;
    // Gives the tile the pixels (null: those of the picture or the plain colour) and gives
    // back what it held, as keepTile would; the pixels are ones that keepTile or swapTile of
    // this surface gave. Asks for no memory.
    std::shared_ptr<TilePixels> swapTile(std::int32_t column, std::int32_t row,
                                         std::shared_ptr<TilePixels> pixels);

private:
    struct FillWalk;
    using Slot = std::shared_ptr<TilePixels>;

    std::size_t tileIndex(IntPoint tile) const {
        return std::size_t(tile.y) * std::size_t(m_columns) + std::size_t(tile.x);
    }
    IntPoint tileAt(std::size_t index) const {
        return {std::int32_t(index % std::size_t(m_columns)),
                std::int32_t(index / std::size_t(m_columns))};
    }
    bool holdsAsBits(std::uint32_t colour) const { return colour == m_back || colour == m_fore; }
    void readUnmade(IntRect rect, std::uint32_t* out, std::size_t outStride) const;
    // The tile's pixels made from the picture or the plain colour, as bits or 32-bit.
    TilePixels unmade(IntPoint tile, bool wide) const;
    // New pixels for a write into the tile, in the form wide asks for: made, copied or
    // widened; null when the tile's own can be written as they are (nothing shares them, no
    // observer may come to, and they have that form already, or bits where wide is false).
    Slot readyPixels(IntPoint tile, bool wide, bool copyAnyway) const;
    // Gives a 32-bit tile bits again when it holds only the two colours.
    void narrow(IntPoint tile) noexcept;
    // The tiles that the pixels of the shape may fall on.
    std::vector<IntPoint> shapeTiles(Shape shape, IntPoint a, IntPoint b) const;
    // Runs draw(target, offset) on each of the tiles with the pen's target for it (the tile's
    // bits where the pen keeps them to the two colours), and gives the union of the rectangles
    // it returns, in surface pixels.
    template <typename Draw>
    IntRect onTiles(const std::vector<IntPoint>& tiles, const Pen& pen, Draw draw);

    // The boundary fill of the tools, walked on the tiles (tiled_fill.cpp).
    IntRect fillInPlace(IntPoint start, std::uint32_t colour);
    // Any other fill, by its area.
    IntRect fillByArea(IntPoint start, std::uint32_t boundary, std::uint32_t fill);
    // The bits of row y (inside the tile) of a tile whose pixels are not colour, in the order
    // of detail/bit_row.h, as many words as the tile is wide.
    void differingBits(IntPoint tile, std::int32_t y, std::uint32_t colour,
                       std::uint64_t* words) const;
    // Whether the fill changes a pixel of a tile that the area covers; differing is room for a
    // row of bits.
    bool fillChanges(const FillArea& area, IntPoint tile, std::uint32_t fill,
                     std::vector<std::uint64_t>& differing) const;
    void paintCovered(const FillArea& area, IntPoint tile, std::uint32_t fill);

    std::shared_ptr<const MonoBitmap> m_picture;
    std::uint32_t m_back = 0;
    std::uint32_t m_fore = 0;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_tileSize = kTileSize;
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::vector<Slot> m_tiles;
    // The observer, which a copy or a move of the surface does not take along.
    struct ObserverSlot {
        TileWriteObserver* observer = nullptr;
        ObserverSlot() = default;
        ObserverSlot(const ObserverSlot&) {}
        ObserverSlot& operator=(const ObserverSlot&) {
            observer = nullptr;
            return *this;
        }
    } m_observer;
};

} // namespace tavo::gdi
