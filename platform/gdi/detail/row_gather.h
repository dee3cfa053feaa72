#pragma once

#include "platform/gdi/detail/column_plan.h"

#include <cstdint>

namespace tavo::gdi::detail {

// Turns packed source rows (see CombinedRows) into destination words: foreDest[i] holds the
// destination positions from 64 * (plan.firstWord() + i) on, pixel x in bit 63 - x % 64, each
// set when foreSource has a set bit in the position's span; the same for backSource into
// backDest, unless backSource is null. A set back bit is taken to mean "the span holds a
// background pixel", which is certain where the fore bit is clear, so back spans are only
// looked at under set fore bits. Bits of positions that the plan does not write are
// unspecified. Uses the processor's bit extract and deposit instructions where it has them.
void gatherRows(const ColumnPlan& plan, const std::uint64_t* foreSource,
                const std::uint64_t* backSource, std::uint64_t* foreDest, std::uint64_t* backDest);
// The same without processor-specific instructions.
void gatherRowsPortable(const ColumnPlan& plan, const std::uint64_t* foreSource,
                        const std::uint64_t* backSource, std::uint64_t* foreDest,
                        std::uint64_t* backDest);

} // namespace tavo::gdi::detail
