#pragma once

#include "platform/gdi/axis_map.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo::gdi::detail {

// A column map prepared once for turning many packed rows into destination rows, a word at
// a time. The destination positions are cut into pieces of one of three kinds:
//  - reduce: every span holds 1 to kMaxSmear pixels and starts right of the one before, so
//    the row is smeared (OR over the span length) and the span starts are picked out of each
//    source word at once (a parallel bit extract);
//  - enlarge: every span is one pixel, each the same as or next to the one before, so each
//    group of 64 destination pixels is the source bits deposited at the first pixel of each
//    run and spread over the run;
//  - pixel: anything else (unwritten positions, long spans, spans running backwards), done
//    one pixel at a time.
struct ColumnPlan {
    static constexpr std::int32_t kMaxSmear = 24;

    enum class Kind : std::uint8_t { Reduce, Enlarge, Pixel };
    struct Piece {
        Kind kind = Kind::Pixel;
        std::int32_t begin = 0; // positions [begin, end) of the map
        std::int32_t end = 0;
        std::int32_t wordBegin = 0; // reduce: source words [wordBegin, wordEnd)
        std::int32_t wordEnd = 0;
        std::int32_t minLength = 0; // reduce: shortest and longest span
        std::int32_t maxLength = 0;
        std::size_t offset = 0;     // into reduceWords or chunks
        std::size_t maskOffset = 0; // reduce: into lengthMasks
    };
    // Reduce: per source word, the span starts that lie in it and, in lengthMasks, one mask
    // per span length minLength..maxLength of those starts; bit 63 - p % 64 stands for
    // pixel p.
    struct ReduceWord {
        std::uint64_t starts = 0;
        std::int32_t count = 0; // destination pixels starting in the word
    };
    // Enlarge: up to 64 destination pixels, pixel j at bit count - 1 - j of the masks.
    struct EnlargeChunk {
        std::int32_t source = 0;  // first source pixel
        std::int32_t sources = 0; // source pixels used, 1..64
        std::int32_t count = 0;
        std::uint64_t runStarts = 0;
        std::uint64_t runEnds = 0;
    };

    AxisMap map;
    std::vector<Piece> pieces;
    std::vector<ReduceWord> reduceWords;
    std::vector<std::uint64_t> lengthMasks;
    std::vector<EnlargeChunk> chunks;
    // Written destination positions, a word per 64 positions from word first / 64, in the
    // same bit order.
    std::vector<std::uint64_t> written;

    // The source pixels [sourceBegin, sourceEnd) that the spans cover.
    std::int32_t sourceBegin = 0;
    std::int32_t sourceEnd = 0;

    explicit ColumnPlan(AxisMap columns);
    std::int32_t firstWord() const { return map.first >> 6; }
    std::size_t destWords() const { return written.size(); }
};

} // namespace tavo::gdi::detail
