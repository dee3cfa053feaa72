#include "tools/bidconvert/g4_parts.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tavo::bidconvert {

namespace {

// A row's changing elements come after one imaginary element at -1, which the coder looks
// back on, and end with copies of the width, which it looks ahead on.
constexpr std::size_t kEnds = 4;
constexpr std::size_t kRoom = 1 + 1 + kEnds; // beyond one element a pixel

// Eight bytes of a row, the first in the lowest bits.
std::uint64_t littleEndianWord(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) {
        word = __builtin_bswap64(word);
    }
    return word;
}

// Those bytes as a word whose bit k is the pixel 8 * byte + k: the first pixel in the lowest
// bit, so that the lowest set bit of a word of changes is its leftmost one. A byte holds its
// first pixel in its highest bit: its bits are reversed.
std::uint64_t pixelWord(std::uint64_t word) {
    word = ((word >> 1) & 0x5555555555555555) | ((word & 0x5555555555555555) << 1);
    word = ((word >> 2) & 0x3333333333333333) | ((word & 0x3333333333333333) << 2);
    return ((word >> 4) & 0x0F0F0F0F0F0F0F0F) | ((word & 0x0F0F0F0F0F0F0F0F) << 4);
}

} // namespace

G4Encoder::RowCoder::RowCoder(std::int32_t width)
    : m_width(width), m_reference(std::size_t(width) + kRoom),
      m_coding(std::size_t(width) + kRoom) {
    m_reference[0] = -1;
    m_coding[0] = -1;
}

void G4Encoder::RowCoder::code(Band& band) {
    if (band.above.empty()) {
        // Above the first row lies an imaginary white row: no changing element but the ends.
        std::fill(m_reference.begin() + 1, m_reference.end(), m_width);
    } else {
        changesOf(band.above.data(), m_reference);
    }
    const std::size_t rowBytes = (std::size_t(m_width) + 7) / 8;
    G4BitWriter bits{0, 0, band.bytes.get()};
    for (std::size_t k = 0; k < band.count; ++k) {
        changesOf(band.rows.get() + k * rowBytes, m_coding);
        encodeRow(bits);
        std::swap(m_coding, m_reference);
    }
    band.used = std::size_t(bits.out - band.bytes.get());
    band.tail = bits.pending & ((std::uint64_t(1) << bits.count) - 1);
    band.tailCount = bits.count;
}

// The pixels that differ from the one before them (white before the first), a 64-bit word at a
// time: white words are passed over at once, and each change costs a few instructions. A black
// last pixel gives one at the width, where the elements end anyway.
void G4Encoder::RowCoder::changesOf(const std::uint8_t* bits,
                                    std::vector<std::int32_t>& changes) const {
    std::int32_t* out = changes.data() + 1;
    std::uint64_t before = 0; // the pixel left of the word
    auto add = [&](std::uint64_t pixels, std::size_t word) {
        std::uint64_t flips = pixels ^ ((pixels << 1) | before);
        before = pixels >> 63;
        const auto base = std::int32_t(word * 64);
        for (; flips != 0; flips &= flips - 1) {
            *out++ = base + std::countr_zero(flips);
        }
    };
    const std::size_t wholeWords = std::size_t(m_width) / 64;
    for (std::size_t word = 0; word < wholeWords; ++word) {
        const std::uint64_t raw = littleEndianWord(bits + word * 8);
        if ((raw | before) != 0) {
            add(pixelWord(raw), word);
        }
    }
    if (const std::size_t rest = std::size_t(m_width) % 64; rest != 0) {
        std::uint8_t last[8] = {};
        std::memcpy(last, bits + wholeWords * 8, (rest + 7) / 8);
        add(pixelWord(littleEndianWord(last)) & ((std::uint64_t(1) << rest) - 1),
            wholeWords); // past it: white
    }
    std::fill(out, out + kEnds, m_width);
}

// T.6's coding of one row against the row above. a0 starts on an imaginary white changing
// element before the row; b1 is the first changing element of the row above right of a0 of
// the colour opposite to a0's, b2 the next one. Changing elements alternate in colour, the
// first (index 0) being one to black, so the colour of a0 is that of the number of this row's
// elements passed, and b1 keeps the parity of its index while a0 keeps its colour.
//
// b moves by steps the modes make certain, each a branch the processor guesses right nearly
// always: in a vertical mode a1 is at most 3 away from b1, so the next b1 (of the other
// parity) is the element before b1 when that lies right of a1, else the one after b1 unless
// that one is a1 itself (b2 left of a1 is a pass).
void G4Encoder::RowCoder::encodeRow(G4BitWriter& out) const {
    const std::int32_t* const coding = m_coding.data() + 1;
    const std::int32_t* const reference = m_reference.data() + 1;
    const std::int32_t width = m_width;
    G4BitWriter bits = out;
    std::int32_t a0 = -1;
    std::size_t next = 0; // a1: the first changing element of this row right of a0
    std::ptrdiff_t b = 0; // b1
    while (a0 < width) {
        const std::int32_t a1 = coding[next];
        const std::int32_t b1 = reference[b];
        const std::int32_t b2 = reference[b + 1];
        if (b2 < a1) {
            bits.put(g4::kPass);
            a0 = b2;
            b += 2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            bits.put(g4::kVertical[a1 - b1 + 3]);
            if (reference[b - 1] > a1) [[unlikely]] {
                b -= 1;
            } else if (b2 == a1) [[unlikely]] {
                // Kept a branch: as a conditional move it would hold every mode up until b2
                // is loaded.
                asm("" : "+r"(b));
                b += 3;
            } else {
                b += 1;
            }
            a0 = a1;
            next += 1;
        } else {
            const bool black = next % 2 == 1;
            const std::int32_t a2 = coding[next + 1];
            bits.put(g4::kHorizontal);
            bits.putRun(a1 - std::max(a0, 0), black);
            bits.putRun(a2 - a1, !black);
            a0 = a2;
            next += 2;
            while (a2 < width && reference[b] <= a2) {
                b += 2;
            }
        }
    }
    out = bits;
}

} // namespace tavo::bidconvert
