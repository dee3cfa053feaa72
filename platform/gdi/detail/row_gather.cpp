/*
 * Chooses at run time which build of the shared gathering template handles a row: gatherRows takes
 * the BMI2 one where the processor has it and otherwise gatherRowsPortable, which runs the same
 * template on the bit loops of PortableBits.
 */
#include "platform/gdi/detail/row_gather.h"

#include "platform/gdi/detail/row_gather_impl.h"

#include <cstdint>

namespace tavo::gdi::detail {

namespace {

// Bit extract and deposit a set bit of the mask at a time, for processors without BMI2.
struct PortableBits {
    static std::uint64_t pext(std::uint64_t bits, std::uint64_t mask) {
        std::uint64_t result = 0;
        // mask & (~mask + 1) isolates the lowest set bit and mask &= mask - 1 drops it, so bits
        // 1010 under mask 0110 give 01; a zero mask gives 0.
        for (std::uint64_t out = 1; mask != 0; mask &= mask - 1, out <<= 1) {
            if (bits & mask & (~mask + 1)) {
                result |= out;
            }
        }
        return result;
    }
    static std::uint64_t pdep(std::uint64_t bits, std::uint64_t mask) {
        std::uint64_t result = 0;
        // The reverse walk: bits 10 under mask 0110 give 0100.
        for (std::uint64_t in = 1; mask != 0; mask &= mask - 1, in <<= 1) {
            if (bits & in) {
                result |= mask & (~mask + 1);
            }
        }
        return result;
    }
};

#if defined(__x86_64__)
// Asked once during static initialization, so that each row costs only a branch.
const bool kHasBmi2 = __builtin_cpu_supports("bmi2");
#endif

} // namespace

#if defined(__x86_64__)
void gatherRowsBmi2(const ColumnPlan& plan, const std::uint64_t* foreSource,
                    const std::uint64_t* backSource, std::uint64_t* foreDest,
                    std::uint64_t* backDest);
#endif

void gatherRowsPortable(const ColumnPlan& plan, const std::uint64_t* foreSource,
                        const std::uint64_t* backSource, std::uint64_t* foreDest,
                        std::uint64_t* backDest) {
    gatherRowsWith<PortableBits>(plan, foreSource, backSource, foreDest, backDest);
}

void gatherRows(const ColumnPlan& plan, const std::uint64_t* foreSource,
                const std::uint64_t* backSource, std::uint64_t* foreDest, std::uint64_t* backDest) {
#if defined(__x86_64__)
    if (kHasBmi2) {
        gatherRowsBmi2(plan, foreSource, backSource, foreDest, backDest);
        return;
    }
#endif
    gatherRowsPortable(plan, foreSource, backSource, foreDest, backDest);
}

} // namespace tavo::gdi::detail
