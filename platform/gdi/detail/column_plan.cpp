/*
 * Cuts a column map into pieces and builds the bit tables for each, so that rows can be converted
 * a word at a time. The constructor first records the written positions and the source range, then
 * takes pieces greedily from the left: kindAt chooses the kind and continues extends it. Reduce
 * pieces fill reduceWords and lengthMasks, and Enlarge pieces fill chunks; each piece stores
 * offsets into these shared arrays.
 */
#include "platform/gdi/detail/column_plan.h"

#include <algorithm>
#include <climits>

namespace tavo::gdi::detail {

namespace {

using Kind = ColumnPlan::Kind;

// Pixel 0 is bit 63 and pixel 65 is bit 62 of the second word.
std::uint64_t pixelBit(std::int32_t p) {
    return std::uint64_t(1) << (63 - (p & 63));
}

std::int32_t spanLength(const AxisMap& map, std::int32_t k) {
    return map.hi[k] - map.lo[k];
}

bool fitsReduce(const AxisMap& map, std::int32_t k) {
    const std::int32_t length = spanLength(map, k);
    return length >= 1 && length <= ColumnPlan::kMaxSmear;
}

bool continuesReduce(const AxisMap& map, std::int32_t k) {
    // Starts must strictly increase: two spans starting at the same pixel would share one bit in
    // starts, and count would no longer match the bits set.
    return fitsReduce(map, k) && map.lo[k] > map.lo[k - 1];
}

bool continuesEnlarge(const AxisMap& map, std::int32_t k) {
    const std::int32_t step = map.lo[k] - map.lo[k - 1];
    return spanLength(map, k) == 1 && (step == 0 || step == 1);
}

Kind kindAt(const AxisMap& map, std::int32_t k) {
    // Enlarge needs a repeated source pixel right away: starts 4 4 5 give Enlarge, while 4 5 6, a
    // plain copy, gives Reduce.
    if (spanLength(map, k) == 1 && k + 1 < map.size() && map.lo[k + 1] == map.lo[k] &&
        spanLength(map, k + 1) == 1) {
        return Kind::Enlarge;
    }
    return fitsReduce(map, k) ? Kind::Reduce : Kind::Pixel;
}

bool continues(Kind kind, const AxisMap& map, std::int32_t k) {
    switch (kind) {
    case Kind::Reduce:
        return continuesReduce(map, k);
    case Kind::Enlarge:
        return continuesEnlarge(map, k);
    case Kind::Pixel:
        // A Pixel piece stops as soon as a position could open one of the faster kinds.
        return kindAt(map, k) == Kind::Pixel;
    }
    return false;
}

} // namespace

ColumnPlan::ColumnPlan(AxisMap columns) : map(std::move(columns)) {
    const std::int32_t n = map.size();
    if (n == 0) {
        return;
    }
    const std::int32_t last = map.first + n - 1;
    // Counts the words touched, not n / 64: first 60 with 10 positions reaches 69 and needs two
    // words.
    written.assign(std::size_t((last >> 6) - firstWord() + 1), 0);
    sourceBegin = INT32_MAX;
    sourceEnd = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        if (spanLength(map, k) <= 0) {
            continue;
        }
        written[std::size_t(((map.first + k) >> 6) - firstWord())] |= pixelBit(map.first + k);
        sourceBegin = std::min(sourceBegin, map.lo[k]);
        sourceEnd = std::max(sourceEnd, map.hi[k]);
    }
    // With nothing written, sourceBegin is still INT32_MAX; this turns the range into the empty
    // [0, 0).
    sourceBegin = std::min(sourceBegin, sourceEnd);
    for (std::int32_t k = 0; k < n;) {
        Piece piece;
        piece.kind = kindAt(map, k);
        piece.begin = k;
        for (++k; k < n && continues(piece.kind, map, k); ++k) {
        }
        piece.end = k;
        if (piece.kind == Kind::Reduce) {
            piece.wordBegin = map.lo[piece.begin] >> 6;
            // Covers the words where spans start; the last span may run on into the next word.
            piece.wordEnd = (map.lo[piece.end - 1] >> 6) + 1;
            piece.minLength = kMaxSmear;
            for (std::int32_t j = piece.begin; j < piece.end; ++j) {
                piece.minLength = std::min(piece.minLength, spanLength(map, j));
                piece.maxLength = std::max(piece.maxLength, spanLength(map, j));
            }
            const std::size_t lengths = std::size_t(piece.maxLength - piece.minLength + 1);
            piece.offset = reduceWords.size();
            const std::size_t words = std::size_t(piece.wordEnd - piece.wordBegin);
            reduceWords.resize(reduceWords.size() + words);
            piece.maskOffset = lengthMasks.size();
            // Masks are grouped by word, then by length. With lengths 2 to 3, a span of length 3
            // in word 1 uses entry 1 * 2 + 1 = 3.
            lengthMasks.resize(lengthMasks.size() + words * lengths, 0);
            for (std::int32_t j = piece.begin; j < piece.end; ++j) {
                const std::int32_t lo = map.lo[j];
                const std::size_t word = std::size_t((lo >> 6) - piece.wordBegin);
                reduceWords[piece.offset + word].starts |= pixelBit(lo);
                ++reduceWords[piece.offset + word].count;
                lengthMasks[piece.maskOffset + word * lengths +
                            std::size_t(spanLength(map, j) - piece.minLength)] |= pixelBit(lo);
            }
        } else if (piece.kind == Kind::Enlarge) {
            piece.offset = chunks.size();
            for (std::int32_t j = piece.begin; j < piece.end; j += 64) {
                EnlargeChunk chunk;
                chunk.count = std::min(64, piece.end - j);
                chunk.source = map.lo[j];
                // Starts advance by 0 or 1 within the piece, so the chunk's sources are contiguous
                // and number at most 64.
                chunk.sources = map.lo[j + chunk.count - 1] - chunk.source + 1;
                for (std::int32_t i = 0; i < chunk.count; ++i) {
                    const std::uint64_t bit = std::uint64_t(1) << (chunk.count - 1 - i);
                    // Chunk edges also cut runs, so each chunk can be expanded alone. Starts 7 7 8
                    // give runStarts 101 and runEnds 011 in binary, with 2 sources from pixel 7.
                    if (i == 0 || map.lo[j + i] != map.lo[j + i - 1]) {
                        chunk.runStarts |= bit;
                    }
                    if (i == chunk.count - 1 || map.lo[j + i + 1] != map.lo[j + i]) {
                        chunk.runEnds |= bit;
                    }
                }
                chunks.push_back(chunk);
            }
        }
        pieces.push_back(piece);
    }
}

} // namespace tavo::gdi::detail
