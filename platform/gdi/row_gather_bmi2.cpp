// Built with BMI2 enabled; only called on processors that have it.

#include <immintrin.h>

#include <cstdint>

namespace {
std::uint64_t pext(std::uint64_t bits, std::uint64_t mask) {
    return _pext_u64(bits, mask);
}
std::uint64_t pdep(std::uint64_t bits, std::uint64_t mask) {
    return _pdep_u64(bits, mask);
}
} // namespace

#include "platform/gdi/row_gather_impl.h"

namespace tavo::gdi {

void gatherRowsBmi2(const ColumnPlan& plan, const std::uint64_t* foreSource,
                    const std::uint64_t* backSource, std::uint64_t* foreDest,
                    std::uint64_t* backDest) {
    gatherRowsWith(plan, foreSource, backSource, foreDest, backDest);
}

} // namespace tavo::gdi
