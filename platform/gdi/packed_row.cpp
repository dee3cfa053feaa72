/*
 * Packs rows of a one-bit picture into 64-bit words and tests column spans against them. A load
 * clears the words and then merges a range of source rows, either as they are or complemented.
 * gatherSpans afterwards reads the words and writes one output bit per destination column, so a
 * row has to be loaded before it is gathered.
 */
#include "platform/gdi/packed_row.h"

#include <algorithm>
#include <cstring>

namespace tavo::gdi {

namespace {

std::uint64_t loadBigEndian(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return __builtin_bswap64(word);
}

// Calls combine(word index, word) for every word of a source row; the bytes past the row's
// pixels read as zero.
template <typename Combine>
void forEachWord(const MonoBitmap& src, std::int32_t y, Combine combine) {
    const std::uint8_t* bytes = src.row(y);
    const std::size_t rowBytes = (std::size_t(src.width) + 7) / 8;
    const std::size_t whole = rowBytes / 8;
    for (std::size_t k = 0; k < whole; ++k)
        combine(k, loadBigEndian(bytes + 8 * k));
    // The last bytes go through a zeroed buffer, because loading a full word could read past the
    // end of the row.
    if (rowBytes % 8 != 0) {
        std::uint8_t tail[8] = {};
        std::memcpy(tail, bytes + 8 * whole, rowBytes % 8);
        combine(whole, loadBigEndian(tail));
    }
}

// Whether bits [lo, hi) of a packed row hold a set bit.
bool anyInSpan(const std::uint64_t* words, std::int64_t lo, std::int64_t hi) {
    while (lo < hi) {
        const std::int64_t offset = lo & 63;
        const std::int64_t n = std::min<std::int64_t>(hi - lo, 64 - offset);
        // The left shift drops the bits before lo, the right shift those from lo + n on. The span
        // [60, 70) takes n = 4 in word 0, then n = 6 in word 1. As n is at least 1, the shift by
        // 64 - n stays below 64.
        if ((words[lo >> 6] << offset) >> (64 - n))
            return true;
        lo += n;
    }
    return false;
}

} // namespace

PackedRow::PackedRow(std::int32_t width)
    : m_width(width), m_words(std::size_t(std::max(width, 0) + 63) / 64 + 1, 0) {}

void PackedRow::loadOr(const MonoBitmap& src, std::int32_t lo, std::int32_t hi) {
    std::fill(m_words.begin(), m_words.end(), 0);
    for (std::int32_t y = lo; y < hi; ++y)
        forEachWord(src, y, [&](std::size_t k, std::uint64_t w) { m_words[k] |= w; });
}

// The complement also sets the padding bits after the last pixel, so column spans must end within
// the picture's width.
void PackedRow::loadNand(const MonoBitmap& src, std::int32_t lo, std::int32_t hi) {
    std::fill(m_words.begin(), m_words.end(), 0);
    for (std::int32_t y = lo; y < hi; ++y)
        forEachWord(src, y, [&](std::size_t k, std::uint64_t w) { m_words[k] |= ~w; });
}

void gatherSpans(const PackedRow& row, const AxisMap& columns, std::uint8_t* out) {
    const std::uint64_t* words = row.words();
    const std::int32_t firstByte = columns.first >> 3;
    std::int32_t x = columns.first;
    for (std::int32_t k = 0; k < columns.size(); ++k, ++x) {
        const std::int32_t lo = columns.lo[k];
        const std::int32_t hi = columns.hi[k];
        const bool set =
            hi - lo == 1 ? (words[lo >> 6] >> (63 - (lo & 63))) & 1 : anyInSpan(words, lo, hi);
        // Only the bit of position x changes; neighbouring bits in the first and last byte keep
        // what the caller had there.
        std::uint8_t& byte = out[(x >> 3) - firstByte];
        const auto mask = std::uint8_t(0x80u >> (x & 7));
        byte = set ? std::uint8_t(byte | mask) : std::uint8_t(byte & ~mask);
    }
}

} // namespace tavo::gdi
