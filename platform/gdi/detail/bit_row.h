#pragma once

#include <algorithm>
#include <cstdint>

namespace tavo::gdi::detail {

// Rows of one bit a pixel in 64-bit words, pixel p in bit 63 - p % 64 of word p / 64 (the
// order of the picture's bytes read as big-endian words), searched and set a word at a time.

// The first p in [from, to) whose bit is wanted, or to.
inline std::int32_t findBit(const std::uint64_t* words, std::int32_t from, std::int32_t to,
                            bool wanted) {
    while (from < to) {
        std::uint64_t word = wanted ? words[from >> 6] : ~words[from >> 6];
        word &= ~std::uint64_t(0) >> (from & 63);
        const std::int32_t base = from & ~63;
        if (word != 0) {
            return std::min(to, base + __builtin_clzll(word));
        }
        from = base + 64;
    }
    return to;
}

// The last p in [begin, from] whose bit is wanted, or begin - 1.
inline std::int32_t findBitLeft(const std::uint64_t* words, std::int32_t from, std::int32_t begin,
                                bool wanted) {
    while (from >= begin) {
        std::uint64_t word = wanted ? words[from >> 6] : ~words[from >> 6];
        word &= ~std::uint64_t(0) << (63 - (from & 63));
        const std::int32_t base = from & ~63;
        if (word != 0) {
            return std::max(begin - 1, base + 63 - __builtin_ctzll(word));
        }
        from = base - 1;
    }
    return begin - 1;
}

// Bits [from, to] set to value.
inline void setBits(std::uint64_t* words, std::int32_t from, std::int32_t to, bool value) {
    while (from <= to) {
        const std::int32_t base = from & ~63;
        const std::int32_t last = std::min(to, base + 63);
        const std::uint64_t mask =
            (~std::uint64_t(0) >> (from & 63)) & (~std::uint64_t(0) << (63 - (last & 63)));
        words[from >> 6] = value ? words[from >> 6] | mask : words[from >> 6] & ~mask;
        from = last + 1;
    }
}

// The mask of the first count % 64 bits of a word, all bits when count is a multiple of 64.
inline std::uint64_t leadingBits(std::int32_t count) {
    return (count & 63) == 0 ? ~std::uint64_t(0) : ~(~std::uint64_t(0) >> (count & 63));
}

} // namespace tavo::gdi::detail
