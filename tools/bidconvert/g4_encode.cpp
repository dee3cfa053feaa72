#include "tools/bidconvert/g4_encode.h"

#include "tools/bidconvert/g4_codes.h"

#include <algorithm>
#include <cstring>

namespace tavo::bidconvert {

namespace {

constexpr std::size_t kSinkBytes = std::size_t(64) << 10;
// The changing elements of a row end with the row's width, as many times as the search for
// b1 and b2 may step past the last real one.
constexpr std::size_t kEnds = 4;

std::uint64_t bigEndianWord(const std::uint8_t* at) {
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return __builtin_bswap64(word); // the row's first pixel in the highest bit
}

} // namespace

G4Encoder::G4Encoder(std::int32_t width, picture::ByteSink sink)
    : m_width(width), m_sink(std::move(sink)), m_row((std::size_t(width) / 8 + 7) / 8 * 8, 0),
      // Above the first row lies an imaginary white row: no changing element but the ends.
      m_reference(std::size_t(width) + kEnds, width), m_coding(std::size_t(width) + kEnds) {
    // A row never takes more than a byte a pixel (runs of one pixel cost 6 bits a pixel).
    m_out.resize(kSinkBytes + std::size_t(width) + 64);
}

void G4Encoder::changesOf(const std::uint8_t* bits, std::vector<std::int32_t>& changes) {
    std::memcpy(m_row.data(), bits, std::size_t(m_width) / 8);
    std::int32_t* out = changes.data();
    std::uint64_t before = 0; // the pixel left of the word: white left of the row
    for (std::size_t at = 0; at < m_row.size(); at += 8) {
        const std::uint64_t pixels = bigEndianWord(m_row.data() + at);
        std::uint64_t flips = pixels ^ ((pixels >> 1) | (before << 63));
        before = pixels & 1;
        while (flips != 0) {
            const int lead = __builtin_clzll(flips);
            const auto x = std::int32_t(at * 8) + lead;
            if (x >= m_width) { // a change into the padding past the row
                break;
            }
            *out++ = x;
            flips ^= std::uint64_t(1) << (63 - lead);
        }
    }
    std::fill(out, out + kEnds, m_width);
}

namespace {

// The bits being written, kept in locals while a row is coded: 32 go out at a time, big end
// first, into room the caller has made.
struct BitWriter {
    std::uint64_t pending;
    int count;
    std::uint8_t* out;

    void put(g4::Code code) {
        pending = (pending << code.length) | code.bits;
        count += code.length;
        if (count >= 32) {
            count -= 32;
            const std::uint32_t word = __builtin_bswap32(std::uint32_t(pending >> count));
            std::memcpy(out, &word, sizeof word);
            out += sizeof word;
        }
    }

    void putRun(std::int32_t run, bool black) {
        while (run >= 2560 + 64) {
            put(g4::kCommonMakeUp[12]);
            run -= 2560;
        }
        if (run >= 64) {
            const std::int32_t steps = run / 64;
            put(steps <= 27 ? (black ? g4::kBlackMakeUp : g4::kWhiteMakeUp)[steps - 1]
                            : g4::kCommonMakeUp[steps - 28]);
            run -= steps * 64;
        }
        put((black ? g4::kBlackTerminating : g4::kWhiteTerminating)[run]);
    }
};

} // namespace

// T.6's coding of one row against the row above. a0 starts on an imaginary white changing
// element before the row; b1 is the first changing element of the row above right of a0 of
// the colour opposite to a0's, b2 the next one. Changing elements alternate in colour, the
// first (index 0) being one to black.
void G4Encoder::encodeRow() {
    const std::int32_t* const coding = m_coding.data();
    const std::int32_t* const reference = m_reference.data();
    const std::int32_t width = m_width;
    BitWriter bits{m_bits, m_count, m_out.data() + m_used};
    std::int32_t a0 = -1;
    bool black = false;    // the colour of a0
    std::size_t next = 0;  // the first changing element of this row right of a0: a1
    std::size_t above = 0; // the first of the row above right of a0
    while (a0 < width) {
        while (reference[above] <= a0) {
            ++above;
        }
        const std::int32_t a1 = coding[next];
        const std::size_t b = above + ((above ^ std::size_t(black)) & 1);
        const std::int32_t b1 = reference[b];
        const std::int32_t b2 = reference[b + 1];
        if (b2 < a1) {
            bits.put(g4::kPass);
            a0 = b2;
            above = b + 2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            bits.put(g4::kVertical[a1 - b1 + 3]);
            a0 = a1;
            next += 1;
            black = !black;
        } else {
            const std::int32_t a2 = coding[next + 1];
            bits.put(g4::kHorizontal);
            bits.putRun(a1 - std::max(a0, 0), black);
            bits.putRun(a2 - a1, !black);
            a0 = a2;
            next += 2;
        }
    }
    m_bits = bits.pending;
    m_count = bits.count;
    m_used = std::size_t(bits.out - m_out.data());
}

bool G4Encoder::addRow(const std::uint8_t* bits) {
    changesOf(bits, m_coding);
    encodeRow();
    std::swap(m_coding, m_reference);
    return m_used < kSinkBytes || flush();
}

bool G4Encoder::flush() {
    m_ok = m_ok && (m_used == 0 || m_sink(m_out.data(), m_used));
    m_used = 0;
    return m_ok;
}

bool G4Encoder::finish() {
    BitWriter bits{m_bits, m_count, m_out.data() + m_used};
    bits.put(g4::kEndOfLine);
    bits.put(g4::kEndOfLine);
    if (bits.count % 8 != 0) {
        bits.put({0, std::uint8_t(8 - bits.count % 8)});
    }
    for (; bits.count > 0; bits.count -= 8) {
        *bits.out++ = std::uint8_t(bits.pending >> (bits.count - 8));
    }
    m_used = std::size_t(bits.out - m_out.data());
    m_count = 0;
    return flush();
}

} // namespace tavo::bidconvert
