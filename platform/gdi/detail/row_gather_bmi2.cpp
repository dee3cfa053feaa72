// Built with BMI2 enabled; only called on processors that have it.

#include "platform/gdi/detail/row_gather.h"

#include "platform/gdi/detail/row_gather_impl.h"

#include <immintrin.h>

#include <cstdint>

namespace tavo::gdi::detail {

namespace {
// Runs the shared gathering template on the BMI2 instructions, so that each extract or deposit
// takes one instruction instead of a loop over the set bits of the mask.
struct Bmi2Bits {
    static std::uint64_t pext(std::uint64_t bits, std::uint64_t mask) {
        return _pext_u64(bits, mask);
    }
    static std::uint64_t pdep(std::uint64_t bits, std::uint64_t mask) {
        return _pdep_u64(bits, mask);
    }
};
} // namespace

// gatherRows tests kHasBmi2 before calling this, as the instructions fault where they are not
// supported.
void gatherRowsBmi2(const ColumnPlan& plan, const std::uint64_t* foreSource,
                    const std::uint64_t* backSource, std::uint64_t* foreDest,
                    std::uint64_t* backDest) {
    gatherRowsWith<Bmi2Bits>(plan, foreSource, backSource, foreDest, backDest);
}

} // namespace tavo::gdi::detail
