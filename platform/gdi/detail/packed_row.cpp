#include "platform/gdi/detail/packed_row.h"

#include <algorithm>
#include <cstring>

namespace tavo::gdi::detail {

namespace {

std::uint64_t loadWord(const std::uint8_t* bytes) {
    std::uint64_t word;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

} // namespace

CombinedRows::CombinedRows(std::int32_t width)
    : m_fore(std::size_t(std::max(width, 0) + 63) / 64 + 1, 0), m_back(m_fore.size(), 0) {}

namespace {

// The three passes below are kept apart and their pointers marked unaliased so that the
// compiler turns them into vector loops.
void copyWords(std::uint64_t* __restrict out, const std::uint8_t* __restrict bytes,
               std::size_t words) {
    for (std::size_t k = 0; k < words; ++k) {
        out[k] = loadWord(bytes + 8 * k);
    }
}

void orWords(std::uint64_t* __restrict out, const std::uint8_t* __restrict bytes,
             std::size_t words) {
    for (std::size_t k = 0; k < words; ++k) {
        out[k] |= loadWord(bytes + 8 * k);
    }
}

void orAndWords(std::uint64_t* __restrict ors, std::uint64_t* __restrict ands,
                const std::uint8_t* __restrict bytes, std::size_t words) {
    for (std::size_t k = 0; k < words; ++k) {
        const std::uint64_t word = loadWord(bytes + 8 * k);
        ors[k] |= word;
        ands[k] &= word;
    }
}

bool allZero(const std::uint64_t* words, std::size_t n) {
    std::uint64_t any = 0;
    for (std::size_t k = 0; k < n; ++k) {
        any |= words[k];
    }
    return any == 0;
}

} // namespace

void CombinedRows::load(const MonoBitmap& src, std::int32_t lo, std::int32_t hi, bool withBack,
                        std::int32_t from, std::int32_t to) {
    const std::size_t rowBytes = (std::size_t(src.width) + 7) / 8;
    const std::size_t whole = rowBytes / 8;
    const std::size_t tail = rowBytes % 8;
    const std::size_t rowWords = whole + (tail != 0);
    // The words of the pixels asked for and the one after them, which the gathering reads
    // as a neighbour.
    const std::int32_t begin = std::max(from, 0);
    const std::int32_t stop = std::min(to, src.width);
    const std::size_t first = std::size_t(begin) / 64;
    const std::size_t end = std::min(rowWords, (std::size_t(std::max(stop, 0)) + 63) / 64 + 1);
    if (begin >= stop || first >= end) {
        m_blank = true;
        return;
    }
    const std::size_t wholeEnd = std::min(end, whole); // words read as they lie
    const std::size_t count = wholeEnd > first ? wholeEnd - first : 0;
    const bool withTail = tail != 0 && end > whole;
    std::uint64_t* fore = m_fore.data() + first;
    std::uint64_t* back = m_back.data() + first;
    // OR and AND work on the words as they lie in memory; the byte order is put right once at
    // the end.
    for (std::int32_t y = lo; y < hi; ++y) {
        const std::uint8_t* bytes = src.row(y) + 8 * first;
        std::uint64_t last = 0;
        if (withTail) {
            std::memcpy(&last, src.row(y) + 8 * whole, tail);
        }
        if (y == lo) {
            copyWords(fore, bytes, count);
            if (withBack) {
                copyWords(back, bytes, count);
            }
            if (withTail) {
                m_fore[whole] = last;
                m_back[whole] = last;
            }
            continue;
        }
        if (withBack) {
            orAndWords(fore, back, bytes, count);
        } else {
            orWords(fore, bytes, count);
        }
        if (withTail) {
            m_fore[whole] |= last;
            m_back[whole] &= last;
        }
    }
    const std::size_t words = end - first;
    m_blank = allZero(fore, words);
    if (m_blank) {
        return;
    }
    for (std::size_t k = 0; k < words; ++k) {
        fore[k] = __builtin_bswap64(fore[k]);
    }
    if (withBack) {
        for (std::size_t k = 0; k < words; ++k) {
            back[k] = ~__builtin_bswap64(back[k]);
        }
    }
}

} // namespace tavo::gdi::detail
