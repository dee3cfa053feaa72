/*
 * Reads the rows of an opened BID file from the top down and reduces them to a smaller picture
 * whose pixels tell whether they cover ones, zeros or both. readBidRows() passes each row to a
 * callback, and RowReducer::addRow() accepts rows in that same order, gathering flags until a
 * target row is complete. Flags are held for one target row at a time, so the full picture need
 * not be in memory.
 */
#include "core/bid_rows.h"

#include "platform/gdi/axis_map.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavo {
namespace {

constexpr std::size_t kChunkBytes = std::size_t(256) << 10;

// Whether the bits [lo, hi) of a row (first pixel in the highest bit of byte 0) hold a 1
// and whether they hold a 0; lo < hi.
void scanBits(const std::uint8_t* bits, std::int32_t lo, std::int32_t hi, bool& anyOne,
              bool& anyZero) {
    const std::int32_t first = lo >> 3;
    const std::int32_t last = (hi - 1) >> 3;
    // The masks keep only the wanted bits of the two end bytes. For [3, 13) the head mask is 0x1F
    // in byte 0 and the tail mask 0xF8 in byte 1.
    const auto headMask = std::uint8_t(0xFF >> (lo & 7));
    const auto tailMask = std::uint8_t(0xFF << (7 - ((hi - 1) & 7)));
    if (first == last) {
        // With both ends in one byte a bit must pass both masks, or neighbouring pixels would
        // count.
        const auto mask = std::uint8_t(headMask & tailMask);
        anyOne = (bits[first] & mask) != 0;
        anyZero = (~bits[first] & mask) != 0;
        return;
    }
    std::uint8_t ones = std::uint8_t((bits[first] & headMask) | (bits[last] & tailMask));
    std::uint8_t zeros = std::uint8_t((~bits[first] & headMask) | (~bits[last] & tailMask));
    // The whole bytes between, eight at a time where possible: OR finds a 1, AND a 0.
    std::uint64_t orWords = 0;
    std::uint64_t andWords = ~std::uint64_t(0);
    std::int32_t at = first + 1;
    for (; at + 8 <= last; at += 8) {
        // Copied because the address need not be aligned for a word. Byte order does not matter,
        // as the words are only tested for being all zeros or all ones.
        std::uint64_t word;
        std::memcpy(&word, bits + at, sizeof word);
        orWords |= word;
        andWords &= word;
    }
    for (; at < last; ++at) {
        ones |= bits[at];
        zeros |= std::uint8_t(~bits[at]);
    }
    anyOne = ones != 0 || orWords != 0;
    anyZero = zeros != 0 || andWords != ~std::uint64_t(0);
}

} // namespace

PixelSize fittedSize(PixelSize picture, std::int32_t maxSide) {
    if (picture.width <= 0 || picture.height <= 0 || maxSide <= 0) {
        return {};
    }
    const double scale =
        std::min(1.0, double(maxSide) / double(std::max(picture.width, picture.height)));
    // A very thin picture keeps at least one pixel: 4000 x 4 with a longest side of 200 has the
    // scale 0.05, and its height of 0.2 becomes 1.
    const auto side = [scale](std::int32_t extent) {
        return std::clamp(std::int32_t(std::lround(extent * scale)), 1, extent);
    };
    return {side(picture.width), side(picture.height)};
}

RowReducer::RowReducer(const BidLayout& layout, PixelSize target)
    : m_target{std::clamp(target.width, 1, layout.width),
               std::clamp(target.height, 1, layout.height)},
      m_sourceWidth(layout.width), m_sourceHeight(layout.height),
      m_anyFore(std::size_t(m_target.width)), m_anyBack(std::size_t(m_target.width)),
      m_row(std::size_t(m_target.width)) {
    const gdi::AxisMap columns =
        gdi::copyAxisMap(0, m_target.width, 0, m_sourceWidth, m_sourceWidth, 0, m_target.width);
    m_columnLo = columns.lo;
    m_columnHi = columns.hi;
    // The end of each target row's span is enough here, since the source rows arrive in order.
    m_rowEnd =
        gdi::copyAxisMap(0, m_target.height, 0, m_sourceHeight, m_sourceHeight, 0, m_target.height)
            .hi;
}

// Gives the index of the target row this source row completes, or nothing while more are needed.
// The finished pixels stay in m_row until the next target row is completed; rows after the last
// target row are ignored.
std::optional<std::int32_t> RowReducer::addRow(const std::uint8_t* bits) {
    if (m_targetRow >= m_target.height) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < m_columnLo.size(); ++i) {
        bool anyOne = false;
        bool anyZero = false;
        scanBits(bits, m_columnLo[i], m_columnHi[i], anyOne, anyZero);
        m_anyFore[i] |= std::uint8_t(anyOne);
        m_anyBack[i] |= std::uint8_t(anyZero);
    }
    ++m_sourceRow;
    if (m_sourceRow < m_rowEnd[std::size_t(m_targetRow)]) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < m_row.size(); ++i) {
        m_row[i] = m_anyFore[i] ? (m_anyBack[i] ? ReducedPixel::Both : ReducedPixel::Fore)
                                : ReducedPixel::Back;
    }
    // The flags add up over all source rows of a target row, so they must be cleared before the
    // next one begins.
    std::fill(m_anyFore.begin(), m_anyFore.end(), 0);
    std::fill(m_anyBack.begin(), m_anyBack.end(), 0);
    return m_targetRow++;
}

// False means either a failed read or a callback that asked to stop; the rows before that have
// already been handed out.
bool readBidRows(const OpenedBid& bid, const std::function<bool(const std::uint8_t* bits)>& onRow) {
    const std::size_t rowBytes = bid.layout.rowBytes;
    // Rows of 80 bytes are read 3276 at a time; a row longer than the chunk size is still read
    // whole, one at a time.
    const std::size_t rowsPerChunk = std::max<std::size_t>(1, kChunkBytes / rowBytes);
    std::vector<std::uint8_t> chunk(rowsPerChunk * rowBytes);
    const std::size_t height = std::size_t(bid.layout.height);
    for (std::size_t first = 0; first < height; first += rowsPerChunk) {
        const std::size_t rows = std::min(rowsPerChunk, height - first);
        if (!preadFully(bid.fd.get(), chunk.data(), rows * rowBytes,
                        off_t(kBidHeaderSize + first * rowBytes))) {
            return false;
        }
        for (std::size_t k = 0; k < rows; ++k) {
            if (!onRow(chunk.data() + k * rowBytes)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace tavo
