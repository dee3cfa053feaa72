#pragma once

#include "platform/gdi/detail/bit_row.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace tavo::gdi::detail {

// Rows of one bit a pixel as a picture keeps them, the leftmost pixel in the high bit of its
// byte, here whole 64-bit words long, read and written a big-endian word at a time so that
// bit p of a row is bit 63 - p % 64 of word p / 64 as in bit_row.h.

inline std::uint64_t loadWord(const std::uint8_t* row, std::int32_t word) {
    std::uint64_t value;
    std::memcpy(&value, row + std::size_t(word) * 8, sizeof value);
    if constexpr (std::endian::native == std::endian::little) {
        value = __builtin_bswap64(value);
    }
    return value;
}

inline void storeWord(std::uint8_t* row, std::int32_t word, std::uint64_t value) {
    if constexpr (std::endian::native == std::endian::little) {
        value = __builtin_bswap64(value);
    }
    std::memcpy(row + std::size_t(word) * 8, &value, sizeof value);
}

// The 64 bits from bit p on of a row of words words, zero past its end.
inline std::uint64_t bitsFrom(const std::uint8_t* row, std::int32_t words, std::int32_t p) {
    const std::int32_t word = p >> 6;
    const int shift = p & 63;
    const std::uint64_t high = loadWord(row, word) << shift;
    if (shift == 0 || word + 1 >= words) {
        return high;
    }
    return high | loadWord(row, word + 1) >> (64 - shift);
}

// The first p in [from, to) whose bit is wanted, or to; bits(p) gives the 64 bits from p on.
template <typename Bits>
std::int32_t findIn(const Bits& bits, std::int32_t from, std::int32_t to, bool wanted) {
    const std::uint64_t flip = wanted ? 0 : ~std::uint64_t(0);
    while (from < to) {
        const std::int32_t count = to - from < 64 ? to - from : 64;
        const std::uint64_t word = (bits(from) ^ flip) & leadingBits(count);
        if (word != 0) {
            return from + __builtin_clzll(word);
        }
        from += count;
    }
    return to;
}

// The last p in [begin, from] whose bit is wanted, or begin - 1.
template <typename Bits>
std::int32_t findLeftIn(const Bits& bits, std::int32_t from, std::int32_t begin, bool wanted) {
    const std::uint64_t flip = wanted ? 0 : ~std::uint64_t(0);
    while (from >= begin) {
        const std::int32_t start = from - begin < 64 ? begin : from - 63;
        const std::int32_t count = from - start + 1;
        const std::uint64_t word = (bits(start) ^ flip) & leadingBits(count);
        if (word != 0) {
            return start + 63 - __builtin_ctzll(word);
        }
        from = start - 1;
    }
    return begin - 1;
}

// Bits [from, to] of the row set to value, or inverted.
inline void setRowBits(std::uint8_t* row, std::int32_t from, std::int32_t to, bool value) {
    while (from <= to) {
        const std::int32_t base = from & ~63;
        const std::int32_t last = to < base + 63 ? to : base + 63;
        const std::uint64_t mask =
            (~std::uint64_t(0) >> (from & 63)) & (~std::uint64_t(0) << (63 - (last & 63)));
        const std::uint64_t word = loadWord(row, from >> 6);
        storeWord(row, from >> 6, value ? word | mask : word & ~mask);
        from = last + 1;
    }
}

inline void flipRowBits(std::uint8_t* row, std::int32_t from, std::int32_t to) {
    while (from <= to) {
        const std::int32_t base = from & ~63;
        const std::int32_t last = to < base + 63 ? to : base + 63;
        const std::uint64_t mask =
            (~std::uint64_t(0) >> (from & 63)) & (~std::uint64_t(0) << (63 - (last & 63)));
        storeWord(row, from >> 6, loadWord(row, from >> 6) ^ mask);
        from = last + 1;
    }
}

} // namespace tavo::gdi::detail
