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
      m_reference(std::size_t(width) + kEnds, width), m_coding(std::size_t(width) + kEnds) {
    m_out.reserve(kSinkBytes + 8);
    // Above the first row lies an imaginary white row: no changing element but the ends.
    std::fill(m_reference.begin(), m_reference.end(), width);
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

void G4Encoder::putRun(std::int32_t run, bool black) {
    while (run >= 2560 + 64) {
        put(g4::kCommonMakeUp[12].bits, g4::kCommonMakeUp[12].length);
        run -= 2560;
    }
    if (run >= 64) {
        const std::int32_t steps = run / 64;
        const g4::Code code = steps <= 27 ? (black ? g4::kBlackMakeUp : g4::kWhiteMakeUp)[steps - 1]
                                          : g4::kCommonMakeUp[steps - 28];
        put(code.bits, code.length);
        run -= steps * 64;
    }
    const g4::Code code = (black ? g4::kBlackTerminating : g4::kWhiteTerminating)[run];
    put(code.bits, code.length);
}

// T.6's coding of one row against the row above. a0 starts on an imaginary white changing
// element before the row; b1 is the first changing element of the row above right of a0 of
// the colour opposite to a0's, b2 the next one. Changing elements alternate in colour, the
// first (index 0) being one to black.
void G4Encoder::encodeRow() {
    const std::int32_t* const coding = m_coding.data();
    const std::int32_t* const reference = m_reference.data();
    std::int32_t a0 = -1;
    bool black = false;    // the colour of a0
    std::size_t next = 0;  // the first changing element of this row right of a0: a1
    std::size_t above = 0; // the first of the row above right of a0
    while (a0 < m_width) {
        while (reference[above] <= a0) {
            ++above;
        }
        const std::int32_t a1 = coding[next];
        const std::size_t b = above + ((above ^ std::size_t(black)) & 1);
        const std::int32_t b1 = reference[b];
        const std::int32_t b2 = reference[b + 1];
        if (b2 < a1) {
            put(g4::kPass.bits, g4::kPass.length);
            a0 = b2;
            above = b + 2;
        } else if (a1 - b1 >= -3 && a1 - b1 <= 3) {
            const g4::Code code = g4::kVertical[a1 - b1 + 3];
            put(code.bits, code.length);
            a0 = a1;
            next += 1;
            black = !black;
        } else {
            const std::int32_t a2 = coding[next + 1];
            put(g4::kHorizontal.bits, g4::kHorizontal.length);
            putRun(a1 - std::max(a0, 0), black);
            putRun(a2 - a1, !black);
            a0 = a2;
            next += 2;
        }
    }
}

bool G4Encoder::addRow(const std::uint8_t* bits) {
    changesOf(bits, m_coding);
    encodeRow();
    std::swap(m_coding, m_reference);
    return m_ok;
}

void G4Encoder::spill() {
    const auto word = std::uint32_t(m_bits >> (m_count - 32));
    m_out.insert(m_out.end(), {std::uint8_t(word >> 24), std::uint8_t(word >> 16),
                               std::uint8_t(word >> 8), std::uint8_t(word)});
    m_count -= 32;
    if (m_out.size() >= kSinkBytes) {
        flush();
    }
}

bool G4Encoder::flush() {
    m_ok = m_ok && (m_out.empty() || m_sink(m_out.data(), m_out.size()));
    m_out.clear();
    return m_ok;
}

bool G4Encoder::finish() {
    put(g4::kEndOfLine.bits, g4::kEndOfLine.length);
    put(g4::kEndOfLine.bits, g4::kEndOfLine.length);
    if (m_count % 8 != 0) {
        put(0, 8 - m_count % 8);
    }
    while (m_count > 0) {
        m_out.push_back(std::uint8_t(m_bits >> (m_count - 8)));
        m_count -= 8;
    }
    return flush();
}

} // namespace tavo::bidconvert
