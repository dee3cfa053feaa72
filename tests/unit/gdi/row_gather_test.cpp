/*
 * Feeds random column maps and two complementary rows of source bits through gatherRows and
 * gatherRowsPortable, and compares the results with a plain per-pixel OR. One ColumnPlan serves
 * both functions, so they must agree with the same rule on the same input. A destination bit has
 * to be set exactly when a source bit in its span from lo up to, but not including, hi is set.
 */
#include "platform/gdi/detail/row_gather.h"

#include <gtest/gtest.h>

#include <random>

namespace tavo::gdi::detail {
namespace {

// Column maps of each kind the plan cuts into pieces, and their mixtures.
AxisMap randomMap(std::mt19937& random, std::int32_t sourceWidth) {
    AxisMap map;
    map.first = std::int32_t(random() % 130);
    const auto size = std::int32_t(1 + random() % 400);
    std::int32_t lo = std::int32_t(random() % 20);
    for (std::int32_t k = 0; k < size; ++k) {
        std::int32_t length = 1;
        std::int32_t step = 1;
        switch (random() % 7) {
        case 0: // enlarging: the same pixel again
            step = 0;
            break;
        case 1: // reducing by a few
            length = std::int32_t(2 + random() % 5);
            step = length;
            break;
        case 2: // a long span
            length = std::int32_t(20 + random() % 60);
            step = length;
            break;
        case 3: // backwards, as where two tiles meet
            step = -std::int32_t(random() % 3);
            break;
        case 4: // unwritten
            length = 0;
            break;
        default:
            break;
        }
        // With lo at most sourceWidth - 1, a non-zero length leaves at least one pixel after hi is
        // capped; only length 0 gives hi equal to lo, the mark of an unwritten column.
        lo = std::clamp(lo + step, 0, sourceWidth - 1);
        map.lo.push_back(lo);
        map.hi.push_back(std::min(lo + length, sourceWidth));
    }
    return map;
}

bool sourceBit(const std::vector<std::uint64_t>& words, std::int32_t p) {
    // Pixel 0 is the top bit of word 0. Pixel 70 is in word 1, shifted down by 63 - 6 = 57.
    return (words[std::size_t(p >> 6)] >> (63 - (p & 63))) & 1;
}

TEST(GatherRows, EveryPieceKindEqualsThePerPixelRule) {
    std::mt19937 random(42);
    constexpr std::int32_t kSourceWidth = 700;
    for (int round = 0; round < 300; ++round) {
        std::vector<std::uint64_t> fore(kSourceWidth / 64 + 2, 0);
        std::vector<std::uint64_t> back(fore.size(), 0);
        // From one to eight eighths of the pixels are set; at eight, back stays all zero.
        const unsigned density = 1 + random() % 8;
        for (std::int32_t p = 0; p < kSourceWidth; ++p) {
            const bool set = random() % 8 < density;
            fore[std::size_t(p >> 6)] |= std::uint64_t(set) << (63 - (p & 63));
            back[std::size_t(p >> 6)] |= std::uint64_t(!set) << (63 - (p & 63));
        }
        const ColumnPlan plan(randomMap(random, kSourceWidth));
        for (bool portable : {false, true}) {
            std::vector<std::uint64_t> foreOut(plan.destWords() + 1, 0);
            std::vector<std::uint64_t> backOut(plan.destWords() + 1, 0);
            (portable ? gatherRowsPortable : gatherRows)(plan, fore.data(), back.data(),
                                                         foreOut.data(), backOut.data());
            for (std::int32_t k = 0; k < plan.map.size(); ++k) {
                // Whatever the output holds for an unwritten column is accepted.
                if (plan.map.hi[k] <= plan.map.lo[k])
                    continue;
                bool anyFore = false;
                bool anyBack = false;
                for (std::int32_t p = plan.map.lo[k]; p < plan.map.hi[k]; ++p) {
                    anyFore = anyFore || sourceBit(fore, p);
                    anyBack = anyBack || sourceBit(back, p);
                }
                // The output begins at word firstWord() of the destination, so the column is
                // rebased: with firstWord() 2, column 129 is bit 1.
                const std::int32_t x = plan.map.first + k - plan.firstWord() * 64;
                ASSERT_EQ(sourceBit(foreOut, x), anyFore) << round << " at " << k;
                ASSERT_EQ(sourceBit(backOut, x), anyBack) << round << " at " << k;
            }
        }
    }
}

} // namespace
} // namespace tavo::gdi::detail
