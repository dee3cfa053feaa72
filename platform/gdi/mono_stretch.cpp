/*
 * Stretches a one-bit picture into the fore and back planes of a zoomed bitmap, one destination
 * row at a time. The source rows of a span are combined into packed words, the column plan gathers
 * these into destination words, and a masked store merges them into the planes. The gathered words
 * outlive the row, so a following row with the same span is only stored again.
 */
#include "platform/gdi/mono_stretch.h"

#include "platform/gdi/detail/column_plan.h"
#include "platform/gdi/detail/packed_row.h"
#include "platform/gdi/detail/row_gather.h"

#include <algorithm>
#include <cstring>

namespace tavo::gdi {

namespace {

using detail::ColumnPlan;
using detail::CombinedRows;
using detail::gatherRows;

// Writes destination words into a row of bytes, only the bits that written marks.
void storeRow(std::uint8_t* row, std::size_t stride, const ColumnPlan& plan,
              const std::uint64_t* words) {
    const std::size_t first = std::size_t(plan.firstWord());
    for (std::size_t i = 0; i < plan.destWords(); ++i) {
        const std::uint64_t mask = plan.written[i];
        if (mask == 0) {
            continue;
        }
        std::uint8_t* at = row + 8 * (first + i);
        // The last word may reach past the end of the row. With a stride of 12, word 1 has 12 - 8
        // = 4 bytes left, and only those are read and written.
        const std::size_t room = std::min<std::size_t>(8, stride - 8 * (first + i));
        if (room == 8 && mask == ~std::uint64_t(0)) {
            const std::uint64_t word = __builtin_bswap64(words[i]);
            std::memcpy(at, &word, 8);
            continue;
        }
        // Bits outside the mask keep their old value, so pixels beside the mapped columns survive.
        std::uint64_t old = 0;
        std::memcpy(&old, at, room);
        const std::uint64_t merged =
            __builtin_bswap64((__builtin_bswap64(old) & ~mask) | (words[i] & mask));
        std::memcpy(at, &merged, room);
    }
}

bool sameSpan(const AxisMap& rows, std::int32_t a, std::int32_t b) {
    return rows.lo[a] == rows.lo[b] && rows.hi[a] == rows.hi[b];
}

} // namespace

void stretchMapped(ZoomedBitmap& dst, const AxisMap& columns, const AxisMap& rows,
                   const MonoBitmap& src) {
    if (columns.size() == 0 || rows.size() == 0 || src.empty()) {
        return;
    }
    const bool columnsReduce = columns.reduces();
    // This comes before writeBack is read, so that a back plane made here is filled as well.
    if (columnsReduce || rows.reduces()) {
        dst.makeBackPlane();
    }
    const bool writeBack = dst.hasBackPlane();
    const ColumnPlan plan(columns);
    CombinedRows combined(src.width);
    std::vector<std::uint64_t> fore(plan.destWords() + 1);
    std::vector<std::uint64_t> back(plan.destWords() + 1);
    std::int32_t done = -1; // the row whose span fore and back hold
    for (std::int32_t k = 0; k < rows.size(); ++k) {
        const std::int32_t lo = rows.lo[k];
        const std::int32_t hi = rows.hi[k];
        // An empty span leaves its destination row untouched and the kept words valid for the row
        // in done.
        if (hi <= lo) {
            continue;
        }
        if (done < 0 || !sameSpan(rows, k, done)) {
            // A single source row through columns that do not reduce leaves no pixel with
            // both kinds, so the back plane is the complement of the fore plane.
            const bool backFromFore = hi - lo == 1 && !columnsReduce;
            const bool gatherBack = writeBack && !backFromFore;
            combined.load(src, lo, hi, gatherBack, plan.sourceBegin, plan.sourceEnd);
            // Filling whole words is enough here, since storeRow lets through only the bits in
            // plan.written.
            if (combined.blank()) {
                std::fill(fore.begin(), fore.end(), 0);
                std::fill(back.begin(), back.end(), ~std::uint64_t(0));
            } else {
                gatherRows(plan, combined.anyFore(), gatherBack ? combined.anyBack() : nullptr,
                           fore.data(), back.data());
            }
            if (writeBack && backFromFore) {
                for (std::size_t i = 0; i < plan.destWords(); ++i) {
                    back[i] = ~fore[i];
                }
            }
            done = k;
        }
        const std::int32_t y = rows.first + k;
        storeRow(dst.anyFore.row(y), dst.anyFore.stride, plan, fore.data());
        if (writeBack) {
            storeRow(dst.anyBack.row(y), dst.anyBack.stride, plan, back.data());
        }
    }
}

} // namespace tavo::gdi
