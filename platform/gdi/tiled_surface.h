#pragma once

#include "platform/gdi/mono_bitmap.h"
#include "platform/gdi/row_spans.h"
#include "platform/gdi/surface.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace tavo::gdi {

class FillArea;

// Told by a TiledSurface before a drawing writes into a tile, so that the tile's pixels can be
// kept as they were (copy on first write).
class TileWriteObserver {
public:
    // Before pixels of the tile may change; true when the observer took note of it only now.
    virtual bool beforeWrite(std::int32_t column, std::int32_t row) = 0;
    // A tile that beforeWrite took note of during this drawing and that the drawing left
    // untouched after all.
    virtual void leftUnwritten(std::int32_t column, std::int32_t row) = 0;

protected:
    ~TileWriteObserver() = default;
};

// A surface of 32-bit pixels made a tile at a time: a tile becomes 32-bit pixels when a
// drawing first touches it, and until then it is read straight from the one-bit picture in
// its two colours (or is the plain colour of a surface without a picture). So the memory it
// needs grows with what has been drawn, not with the picture. Every drawing gives exactly the
// pixels and the touched rectangle of the same drawing on a whole Surface: the shapes' pixel
// rules do not depend on where the surface starts, so each touched tile is drawn on with the
// points moved to its own corner.
// A flood fill first works out the area it covers, reading the tiles not made yet from the
// picture, and then makes only the tiles in which it changes a pixel. Memory that cannot be
// had is std::bad_alloc before anything is drawn.
// A copy shares the pixels made so far with the original, and each of them makes its own copy
// of a tile (or of the whole surface) when it next draws on it: a copy is a snapshot that
// costs little while the surface goes on being drawn on.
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
    // All pixels as one Surface, made on the first call (may throw std::bad_alloc); from then
    // on every drawing goes to it.
    Surface& whole();
    const Surface& whole() const;
    // How many tiles have 32-bit pixels (all of them once whole() was made).
    std::size_t tilesMade() const;
    // The rows as spans: the pixels of each tile that has them, and the stretches of tiles
    // without them in between as one span each. Valid while the surface is not drawn on.
    // They are known to hold only the two colours until a drawing may have given a pixel
    // another (a pen that does not turn each of them into one of them, a fill in another),
    // so that a save need not read the pixels to learn their colours.
    RowSpans rows() const;

    // The tiles, by column and row from the top-left; the last column and row may be cut.
    std::int32_t tileColumns() const { return m_columns; }
    std::int32_t tileRows() const { return m_rows; }
    IntRect tileRect(std::int32_t column, std::int32_t row) const;
    // Told before every drawing writes into a tile (a flood fill tells only of the tiles in
    // which it changes a pixel); null for none. It must outlive its use; a copy of the surface
    // has none.
    void setWriteObserver(TileWriteObserver* observer) { m_observer.observer = observer; }
    // The tile's pixels as they are now, apart from the surface (a tile shared with it is
    // copied when the surface next draws on it); null while the tile has none of its own (it
    // still shows the picture or the plain colour). May throw std::bad_alloc.
    std::shared_ptr<Surface> keepTile(std::int32_t column, std::int32_t row) const;
    // Gives the tile the pixels (null: those of the picture or the plain colour) and gives
    // back what it held, as keepTile would; the pixels are ones that keepTile or swapTile of
    // this surface gave. Only a surface made whole may allocate here, and not for pixels that
    // keepTile gave or swapTile gave back and that nothing else shares; its std::bad_alloc
    // leaves the tile as it was.
    std::shared_ptr<Surface> swapTile(std::int32_t column, std::int32_t row,
                                      std::shared_ptr<Surface> pixels);

private:
    // The tile's pixels to draw on: made, or copied when a snapshot shares them.
    Surface& tile(std::int32_t column, std::int32_t row);
    const Surface* madeTile(std::int32_t column, std::int32_t row) const;
    std::size_t tileIndex(IntPoint tile) const {
        return std::size_t(tile.y) * std::size_t(m_columns) + std::size_t(tile.x);
    }
    void readUnmade(IntRect rect, std::uint32_t* out, std::size_t outStride) const;
    // The tiles that the pixels of the shape may fall on.
    std::vector<IntPoint> shapeTiles(Shape shape, IntPoint a, IntPoint b) const;
    // Runs draw(surface, offset) on each of the tiles, making it, and gives the union of the
    // rectangles it returns, in surface pixels.
    template <typename Draw> IntRect onTiles(const std::vector<IntPoint>& tiles, Draw draw);
    // Draws on the whole surface, telling the observer first of the tiles that the drawing
    // may touch.
    template <typename Draw> IntRect onWhole(const std::vector<IntPoint>& tiles, Draw draw);
    IntRect fillWhole(IntPoint start, std::uint32_t boundary, std::uint32_t fill);

    // The bits of row y (inside the tile) of a tile whose pixels are not colour, in the order
    // of detail/bit_row.h, as many words as the tile is wide.
    void differingBits(IntPoint tile, std::int32_t y, std::uint32_t colour,
                       std::uint64_t* words) const;
    // Whether the fill changes a pixel of a tile that the area covers; differing is room for a
    // row of bits.
    bool fillChanges(const FillArea& area, IntPoint tile, std::uint32_t fill,
                     std::vector<std::uint64_t>& differing) const;
    void paintCovered(const FillArea& area, IntPoint tile, std::uint32_t fill);
    // The pixels a write into a tile is to go to, had before anything is written so that a
    // lack of memory leaves the surface and its observer as they were: the tile made from the
    // picture, or a copy of a tile that something shares or the observer may come to share.
    struct ReadyTile {
        IntPoint tile;
        std::shared_ptr<Surface> pixels;
    };
    std::vector<ReadyTile> readyTiles(const std::vector<IntPoint>& tiles) const;
    // Tells the observer of each tile and gives the tile its ready pixels where it needs them.
    void takeReady(std::vector<ReadyTile>& ready);
    // Before a drawing whose pen turns a pixel of colour c into op(c).
    template <typename Op> void noteColours(Op op);

    std::shared_ptr<const MonoBitmap> m_picture;
    std::uint32_t m_back = 0;
    std::uint32_t m_fore = 0;
    bool m_backAndForeOnly = true; // once false, false for good
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_tileSize = kTileSize;
    std::int32_t m_columns = 0;
    std::int32_t m_rows = 0;
    std::vector<std::shared_ptr<Surface>> m_tiles;
    mutable std::shared_ptr<Surface> m_whole;
    Surface m_noPixels; // what whole() gives for a null surface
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
