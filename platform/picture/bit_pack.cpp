/*
 * Writes pixels or ready-made bits into one-bit rows at any pixel position, whole bytes at a time
 * where it can. Both functions treat the partial bytes at a span's ends apart from the middle.
 * packPixels keeps the neighbouring bits on both sides, while putBits keeps only those to the
 * left, so its spans must be written from left to right.
 */
#include "platform/picture/bit_pack.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavo::picture {

namespace {

// Pixel 10 is bit 0x20 of byte 1: 10 >> 3 is 1, and 0x80 >> 2 is 0x20.
void putBit(std::uint8_t* out, std::int32_t x, bool set) {
    const auto bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    out[x >> 3] = static_cast<std::uint8_t>(set ? out[x >> 3] | bit : out[x >> 3] & ~bit);
}

#if defined(__SSE2__)
// The bits of a byte in the opposite order: a lane mask has the leftmost pixel in bit 0.
constexpr std::array<std::uint8_t, 256> kReversed = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        unsigned reversed = 0;
        for (unsigned bit = 0; bit < 8; ++bit) {
            reversed |= ((i >> bit) & 1u) << (7 - bit);
        }
        table[i] = static_cast<std::uint8_t>(reversed);
    }
    return table;
}();

// Sixteen pixels into two bytes.
void packSixteen(const std::uint32_t* pixels, __m128i second, std::uint8_t* out) {
    const auto lanes = [&](int at) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + at)),
                               second);
    };
    // An equal lane is all ones, that is -1, which the signed saturating packs keep as -1 while
    // narrowing 32 bits to 8, in pixel order.
    const __m128i all =
        _mm_packs_epi16(_mm_packs_epi32(lanes(0), lanes(4)), _mm_packs_epi32(lanes(8), lanes(12)));
    const auto mask = unsigned(_mm_movemask_epi8(all));
    out[0] = kReversed[mask & 0xFFu];
    out[1] = kReversed[mask >> 8];
}
#endif

} // namespace

void packPixels(const std::uint32_t* pixels, std::int32_t x, std::int32_t w, std::uint32_t second,
                std::uint8_t* out) {
    // With x 5 and w 30, three single pixels reach the byte boundary at 8, sixteen fill bytes 1
    // and 2, eight fill byte 3, and the last three go singly into byte 4.
    std::int32_t i = 0;
    for (; i < w && ((x + i) & 7) != 0; ++i) {
        putBit(out, x + i, pixels[i] == second);
    }
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi32(std::int32_t(second));
    for (; i + 16 <= w; i += 16) {
        packSixteen(pixels + i, wanted, out + ((x + i) >> 3));
    }
#endif
    for (; i + 8 <= w; i += 8) {
        const std::uint32_t* p = pixels + i;
        std::uint8_t byte = 0;
        for (int k = 0; k < 8; ++k) {
            byte = static_cast<std::uint8_t>(byte << 1 | (p[k] == second));
        }
        out[(x + i) >> 3] = byte;
    }
    for (; i < w; ++i) {
        putBit(out, x + i, pixels[i] == second);
    }
}

void putBits(const std::uint8_t* from, std::uint8_t flip, std::int32_t x, std::int32_t w,
             std::uint8_t* out) {
    // Needed for more than speed: x 8 with w 0 would give first 1 and last 0, and middle would
    // wrap to a huge size.
    if (w <= 0) {
        return;
    }
    const std::int32_t first = x >> 3;
    const std::int32_t last = (x + w - 1) >> 3;
    const auto byte = [&](std::int32_t at) {
        return static_cast<std::uint8_t>((from ? from[at - first] : 0) ^ flip);
    };
    // The bits from x on in the first byte, and those up to the span's end in the last.
    const auto head = static_cast<std::uint8_t>(0xFFu >> (x & 7));
    // For x 5 and w 6 the span ends at pixel 10, the third of its byte: 0xFF00 >> 3 leaves 0xE0 in
    // the low byte, and head is 0x07.
    const auto tail = static_cast<std::uint8_t>(0xFF00u >> (((x + w - 1) & 7) + 1));
    const auto keep = static_cast<std::uint8_t>(~head);
    if (first == last) {
        out[first] = static_cast<std::uint8_t>((out[first] & keep) | (byte(first) & head & tail));
        return;
    }
    out[first] = static_cast<std::uint8_t>((out[first] & keep) | (byte(first) & head));
    const std::size_t middle = std::size_t(last - first - 1);
    if (!from) {
        std::memset(out + first + 1, flip, middle);
    } else if (flip == 0) {
        std::memcpy(out + first + 1, from + 1, middle);
    } else {
        for (std::int32_t at = first + 1; at < last; ++at) {
            out[at] = byte(at);
        }
    }
    out[last] = static_cast<std::uint8_t>(byte(last) & tail);
}

} // namespace tavo::picture
