/*
 * Records the tiles a drawing is about to overwrite and trades them with the surface on undo and
 * redo. While a step is open the surface calls back through the observer interface, and kept tiles
 * gather in m_open until closeStep moves them to m_undo. m_bytes counts the pixels of all steps,
 * so whatever adds, swaps or removes tiles adjusts it too.
 */
#include "platform/gdi/tile_history.h"

#include <algorithm>
#include <new>

namespace tavo::gdi {
namespace {

std::size_t pixelBytes(const std::shared_ptr<TilePixels>& pixels) {
    return pixels ? pixels->bytes() : 0;
}

} // namespace

TileHistory::TileHistory(std::size_t maxSteps, std::size_t maxBytes)
    : m_maxSteps(maxSteps), m_maxBytes(maxBytes) {}

TileHistory::~TileHistory() {
    // Detaches from the surface when a step is still open, so it is not left with a pointer to a
    // destroyed observer.
    clear();
}

void TileHistory::openStep(TiledSurface& surface) {
    if (m_surface) {
        return;
    }
    // Allocates before any state changes: if this throws, no step is open.
    m_noted.assign(std::size_t(surface.tileColumns()) * std::size_t(surface.tileRows()), 0);
    m_surface = &surface;
    m_dropped = false;
    surface.setWriteObserver(this);
}

void TileHistory::closeStep() {
    if (!m_surface) {
        return;
    }
    m_surface->setWriteObserver(nullptr);
    m_surface = nullptr;
    m_noted.clear();
    // A dropped step has no tiles either, so it adds no entry to undo.
    if (m_open.tiles.empty()) {
        return;
    }
    m_undo.push_back(std::move(m_open));
    m_open = {};
    while (m_undo.size() > m_maxSteps) {
        forget(m_undo.front());
        m_undo.pop_front();
    }
}

bool TileHistory::beforeWrite(std::int32_t column, std::int32_t row) {
    std::uint8_t& noted =
        m_noted[std::size_t(row) * std::size_t(m_surface->tileColumns()) + std::size_t(column)];
    // After a drop, the step's remaining writes go unrecorded.
    if (m_dropped || noted) {
        return false;
    }
    // A new drawing: what was undone can no longer be done again.
    while (!m_redo.empty()) {
        forget(m_redo.back());
        m_redo.pop_back();
    }
    try {
        std::shared_ptr<TilePixels> pixels = m_surface->keepTile(column, row);
        const std::size_t size = pixelBytes(pixels);
        if (!makeRoom(size)) {
            dropOpenStep();
            return false;
        }
        // The counters follow push_back, so if it throws, dropOpenStep subtracts just what was
        // added.
        m_open.tiles.push_back({column, row, std::move(pixels)});
        m_open.bytes += size;
        m_bytes += size;
    } catch (const std::bad_alloc&) {
        dropOpenStep();
        return false;
    }
    noted = 1;
    return true;
}

void TileHistory::leftUnwritten(std::int32_t column, std::int32_t row) {
    const auto kept = std::find_if(m_open.tiles.rbegin(), m_open.tiles.rend(), [&](const auto& t) {
        return t.column == column && t.row == row;
    });
    if (kept == m_open.tiles.rend()) {
        return;
    }
    const std::size_t size = pixelBytes(kept->pixels);
    m_open.bytes -= size;
    m_bytes -= size;
    // base() of a reverse iterator points one past its element, hence std::next.
    m_open.tiles.erase(std::next(kept).base());
    // A later write in this step must keep the tile again.
    m_noted[std::size_t(row) * std::size_t(m_surface->tileColumns()) + std::size_t(column)] = 0;
}

bool TileHistory::makeRoom(std::size_t extra) {
    // Checked first, so a step too big by itself does not evict others here. With a limit of 100,
    // 30 open, undo steps of 40 and 20, and 20 extra, dropping the 40 is enough.
    if (m_open.bytes + extra > m_maxBytes) {
        return false;
    }
    while (m_bytes + extra > m_maxBytes && !m_undo.empty()) {
        forget(m_undo.front());
        m_undo.pop_front();
    }
    return true;
}

void TileHistory::dropOpenStep() {
    m_dropped = true;
    for (auto* steps : {&m_undo, &m_redo}) {
        for (Step& step : *steps) {
            forget(step);
        }
        steps->clear();
    }
    forget(m_open);
    m_open = {};
}

void TileHistory::forget(Step& step) {
    m_bytes -= step.bytes;
    // Zeroed so that forgetting a step twice subtracts its bytes once.
    step.bytes = 0;
    step.tiles.clear();
}

void TileHistory::clear() {
    if (m_surface) {
        m_surface->setWriteObserver(nullptr);
        m_surface = nullptr;
    }
    dropOpenStep();
    m_noted.clear();
    // dropOpenStep has just set this flag.
    m_dropped = false;
}

std::vector<IntRect> TileHistory::swapIn(Step& step, TiledSurface& surface) {
    std::vector<IntRect> rects;
    // Reserved before the first swap, so a failure here leaves surface and step untouched.
    rects.reserve(step.tiles.size());
    // Recounted because the tiles coming back may differ in size from those going in.
    m_bytes -= step.bytes;
    step.bytes = 0;
    for (KeptTile& tile : step.tiles) {
        tile.pixels = surface.swapTile(tile.column, tile.row, std::move(tile.pixels));
        step.bytes += pixelBytes(tile.pixels);
        rects.push_back(surface.tileRect(tile.column, tile.row));
    }
    m_bytes += step.bytes;
    return rects;
}

std::vector<IntRect> TileHistory::undo(TiledSurface& surface) {
    return swapAcross(m_undo, m_redo, surface);
}

std::vector<IntRect> TileHistory::redo(TiledSurface& surface) {
    return swapAcross(m_redo, m_undo, surface);
}

std::vector<IntRect> TileHistory::swapAcross(std::deque<Step>& from, std::deque<Step>& to,
                                             TiledSurface& surface) {
    if (m_surface || from.empty()) {
        return {};
    }
    // Moved before swapping, so a failure to grow the deque also comes while the surface is
    // unchanged.
    to.push_back(std::move(from.back()));
    from.pop_back();
    try {
        return swapIn(to.back(), surface);
    } catch (const std::bad_alloc&) {
        from.push_back(std::move(to.back()));
        to.pop_back();
        throw;
    }
}

} // namespace tavo::gdi
