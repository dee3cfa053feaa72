// The body of gatherRows, compiled once for processors with BMI2 and once without. The bit
// extract and deposit instructions come in as the template parameter Bits (static pext and
// pdep). Everything here has internal linkage, so the two builds, compiled with different
// processor flags, never share a function.
#pragma once

#include "platform/gdi/detail/column_plan.h"

#include <algorithm>
#include <cstdint>

namespace {

using tavo::gdi::detail::ColumnPlan;

// Appends bits to destination words in picture order: n bits, the first in bit n - 1.
class BitWriter {
public:
    BitWriter(std::uint64_t* out, std::int32_t skip) : m_out(out), m_filled(skip) {}

    void append(std::uint64_t bits, std::int32_t n) {
        if (m_filled + n < 64) {
            m_acc = (m_acc << n) | bits;
            m_filled += n;
            return;
        }
        const std::int32_t rest = m_filled + n - 64;
        const std::uint64_t head = rest == 0 ? bits : bits >> rest;
        *m_out++ = m_filled == 0 ? head : (m_acc << (64 - m_filled)) | head;
        m_acc = rest == 0 ? 0 : bits & ((std::uint64_t(1) << rest) - 1);
        m_filled = rest;
    }
    void finish() {
        if (m_filled > 0) {
            *m_out = m_acc << (64 - m_filled);
        }
    }

private:
    std::uint64_t* m_out;
    std::uint64_t m_acc = 0;
    std::int32_t m_filled;
};

std::uint64_t ones(std::int32_t n) {
    return n >= 64 ? ~std::uint64_t(0) : (std::uint64_t(1) << n) - 1;
}

// n (1..64) source pixels from pixel p on, the first in bit n - 1.
std::uint64_t extractBits(const std::uint64_t* words, std::int32_t p, std::int32_t n) {
    const std::int32_t offset = p & 63;
    std::uint64_t v = words[p >> 6] << offset;
    if (offset != 0) {
        v |= words[(p >> 6) + 1] >> (64 - offset);
    }
    return n == 64 ? v : v >> (64 - n);
}

bool anyInSpan(const std::uint64_t* words, std::int64_t lo, std::int64_t hi) {
    while (lo < hi) {
        const std::int64_t offset = lo & 63;
        const std::int64_t n = std::min<std::int64_t>(hi - lo, 64 - offset);
        if ((words[lo >> 6] << offset) >> (64 - n)) {
            return true;
        }
        lo += n;
    }
    return false;
}

// For each span start in word (a pixel marked in starts), whether the span holds a set bit;
// spans of length minLength + i start at the pixels of masks[i].
template <class Bits>
std::uint64_t spanAny(std::uint64_t word, std::uint64_t next, std::uint64_t starts,
                      const std::uint64_t* masks, std::int32_t minLength, std::int32_t maxLength) {
    if ((word | next) == 0) {
        return 0;
    }
    // smear holds, for each pixel, the OR of the pixel and the length - 1 pixels after it.
    std::uint64_t smear = word;
    for (std::int32_t shift = 1; shift < minLength; ++shift) {
        smear |= (word << shift) | (next >> (64 - shift));
    }
    if (minLength == maxLength) {
        return Bits::pext(smear, starts);
    }
    std::uint64_t picked = smear & masks[0];
    for (std::int32_t length = minLength + 1; length <= maxLength; ++length) {
        const std::int32_t shift = length - 1;
        smear |= (word << shift) | (next >> (64 - shift));
        picked |= smear & masks[length - minLength];
    }
    return Bits::pext(picked, starts);
}

// The rows to gather: fore always, back (the row of background pixels) when not null.
// A destination pixel whose span has no foreground pixel combines only background, so its
// back bit is known without looking.
struct Rows {
    const std::uint64_t* foreSource;
    const std::uint64_t* backSource;
    BitWriter& fore;
    BitWriter& back;
};

template <class Bits>
void gatherReduce(const ColumnPlan& plan, const ColumnPlan::Piece& piece, Rows& rows) {
    const ColumnPlan::ReduceWord* words = plan.reduceWords.data() + piece.offset;
    const std::int32_t minLength = piece.minLength;
    const std::int32_t maxLength = piece.maxLength;
    const std::int32_t lengths = maxLength - minLength + 1;
    const std::uint64_t* masks = plan.lengthMasks.data() + piece.maskOffset;
    for (std::int32_t w = piece.wordBegin; w < piece.wordEnd; ++w, ++words, masks += lengths) {
        const std::int32_t count = words->count;
        if (count == 0) {
            continue;
        }
        const std::uint64_t fore = spanAny<Bits>(rows.foreSource[w], rows.foreSource[w + 1],
                                                 words->starts, masks, minLength, maxLength);
        rows.fore.append(fore, count);
        if (rows.backSource == nullptr) {
            continue;
        }
        const std::uint64_t word = rows.backSource[w];
        const std::uint64_t next = rows.backSource[w + 1];
        if (fore == 0 || (word & next) == ~std::uint64_t(0)) {
            rows.back.append(ones(count), count);
        } else {
            rows.back.append(spanAny<Bits>(word, next, words->starts, masks, minLength, maxLength),
                             count);
        }
    }
}

template <class Bits>
std::uint64_t enlargeChunk(const ColumnPlan::EnlargeChunk& chunk, const std::uint64_t* source) {
    const std::uint64_t bits = extractBits(source, chunk.source, chunk.sources);
    // Each run is filled from its first pixel down to its last: 2^(start+1) - 2^end.
    return (Bits::pdep(bits, chunk.runStarts) << 1) - Bits::pdep(bits, chunk.runEnds);
}

template <class Bits>
void gatherEnlarge(const ColumnPlan& plan, const ColumnPlan::Piece& piece, Rows& rows) {
    const std::int32_t chunks = (piece.end - piece.begin + 63) / 64;
    const ColumnPlan::EnlargeChunk* chunk = plan.chunks.data() + piece.offset;
    for (std::int32_t i = 0; i < chunks; ++i, ++chunk) {
        rows.fore.append(enlargeChunk<Bits>(*chunk, rows.foreSource), chunk->count);
        if (rows.backSource != nullptr) {
            rows.back.append(enlargeChunk<Bits>(*chunk, rows.backSource), chunk->count);
        }
    }
}

void gatherPixels(const ColumnPlan& plan, const ColumnPlan::Piece& piece, Rows& rows) {
    for (std::int32_t k = piece.begin; k < piece.end; ++k) {
        const std::int32_t lo = plan.map.lo[k];
        const std::int32_t hi = plan.map.hi[k];
        rows.fore.append(anyInSpan(rows.foreSource, lo, hi) ? 1 : 0, 1);
        if (rows.backSource != nullptr) {
            rows.back.append(anyInSpan(rows.backSource, lo, hi) ? 1 : 0, 1);
        }
    }
}

template <class Bits>
void gatherRowsWith(const ColumnPlan& plan, const std::uint64_t* foreSource,
                    const std::uint64_t* backSource, std::uint64_t* foreDest,
                    std::uint64_t* backDest) {
    BitWriter fore(foreDest, plan.map.first & 63);
    BitWriter back(backDest, plan.map.first & 63);
    Rows rows{foreSource, backSource, fore, back};
    for (const ColumnPlan::Piece& piece : plan.pieces) {
        switch (piece.kind) {
        case ColumnPlan::Kind::Reduce:
            gatherReduce<Bits>(plan, piece, rows);
            break;
        case ColumnPlan::Kind::Enlarge:
            gatherEnlarge<Bits>(plan, piece, rows);
            break;
        case ColumnPlan::Kind::Pixel:
            gatherPixels(plan, piece, rows);
            break;
        }
    }
    fore.finish();
    if (backSource != nullptr) {
        back.finish();
    }
}

} // namespace
