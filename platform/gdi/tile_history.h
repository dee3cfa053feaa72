#pragma once

#include "platform/gdi/surface.h"
#include "platform/gdi/tiled_surface.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tavo::gdi {

// The steps to take back and to do again on a TiledSurface. A step is what the drawings
// between openStep and closeStep changed, kept as the tiles they wrote into, each as it was
// before the step's first write into it (copy on first write; a tile that still showed the
// picture costs nothing, one of bits an eighth of one of 32-bit pixels). Undoing a step swaps
// those tiles with the surface's, so the step then holds what redoing it puts back: swapping
// asks for no memory, and what the step holds then is what the surface held before.
//
// The history holds at most maxSteps steps and, when a drawing wants room for the tiles it
// keeps, at most maxBytes bytes of tile pixels: the steps to redo go then anyway, and the
// oldest steps to undo make way. A step that cannot be kept (larger than maxBytes alone, or no
// memory to note a tile) is dropped with every step before it, which could no longer be put back
// faithfully; its drawings still happen. Undo and redo never drop a step: one that was kept
// stays kept however much more its other direction holds, until a new drawing.
class TileHistory final : public TileWriteObserver {
public:
    static constexpr std::size_t kMaxSteps = 64;
    static constexpr std::size_t kMaxBytes = std::size_t(256) << 20;

    explicit TileHistory(std::size_t maxSteps = kMaxSteps, std::size_t maxBytes = kMaxBytes);
    ~TileHistory();
    TileHistory(const TileHistory&) = delete;
    TileHistory& operator=(const TileHistory&) = delete;

    // Drawings on surface from now on belong to one step (nothing when one is open already).
    // The surface must outlive the open step.
    void openStep(TiledSurface& surface);
    // Ends the open step: kept when it wrote into any tile, and then the steps to redo go.
    void closeStep();
    bool stepOpen() const { return m_surface != nullptr; }

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // Puts the tiles of the last step (or of the last step undone) back into surface, which
    // must be the one drawn on, and gives their rectangles; nothing while a step is open.
    // std::bad_alloc (for the rectangles), with the surface and the history as they were.
    std::vector<IntRect> undo(TiledSurface& surface);
    std::vector<IntRect> redo(TiledSurface& surface);

    // Forgets every step, the open one included.
    void clear();

    std::size_t undoSteps() const { return m_undo.size(); }
    std::size_t redoSteps() const { return m_redo.size(); }
    // The bytes of tile pixels the history holds.
    std::size_t bytes() const { return m_bytes; }

private:
    struct KeptTile {
        std::int32_t column = 0;
        std::int32_t row = 0;
        std::shared_ptr<TilePixels> pixels; // null: the tile showed the picture
    };
    struct Step {
        std::vector<KeptTile> tiles;
        std::size_t bytes = 0;
    };

    bool beforeWrite(std::int32_t column, std::int32_t row) override;
    void leftUnwritten(std::int32_t column, std::int32_t row) override;
    // Swaps the step's tiles with the surface's and gives their rectangles.
    std::vector<IntRect> swapIn(Step& step, TiledSurface& surface);
    // Undo or redo: the last step of from swapped in and moved onto to.
    std::vector<IntRect> swapAcross(std::deque<Step>& from, std::deque<Step>& to,
                                    TiledSurface& surface);
    // Drops the oldest steps (to undo, then to redo) until extra more bytes fit.
    bool makeRoom(std::size_t extra);
    void dropOpenStep();
    void forget(Step& step);

    std::size_t m_maxSteps;
    std::size_t m_maxBytes;
    std::deque<Step> m_undo;           // the oldest first
    std::deque<Step> m_redo;           // the next to redo last
    std::size_t m_bytes = 0;           // of all steps, the open one included
    TiledSurface* m_surface = nullptr; // while a step is open
    Step m_open;
    bool m_dropped = false;            // the open step could not be kept
    std::vector<std::uint8_t> m_noted; // per tile: kept in the open step
};

} // namespace tavo::gdi
