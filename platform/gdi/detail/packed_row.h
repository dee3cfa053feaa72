#pragma once

#include "platform/gdi/mono_bitmap.h"

#include <climits>
#include <cstdint>
#include <vector>

namespace tavo::gdi::detail {

// Source rows [lo, hi) combined into packed rows of 64-bit words, pixel p in bit 63 - p % 64
// of word p / 64, so that a shift left moves towards the left of the picture. anyFore has a
// bit set where one of the rows is foreground, anyBack where one is background. Both end in
// a zero word more than the row needs, so that reading two neighbouring words stays inside;
// bits right of the last pixel are unspecified. Empty rows, common in documents, are only
// noted as blank.
class CombinedRows {
public:
    explicit CombinedRows(std::int32_t width);

    // Only the words that hold source pixels [from, to) are filled in (the others keep what
    // they held), so a narrow part of a wide picture costs its own width.
    void load(const MonoBitmap& src, std::int32_t lo, std::int32_t hi, bool withBack,
              std::int32_t from = 0, std::int32_t to = INT32_MAX);

    // Whether the rows hold no foreground pixel in the words filled in (then the words are
    // not filled in).
    bool blank() const { return m_blank; }
    const std::uint64_t* anyFore() const { return m_fore.data(); }
    const std::uint64_t* anyBack() const { return m_back.data(); }

private:
    std::vector<std::uint64_t> m_fore;
    std::vector<std::uint64_t> m_back;
    bool m_blank = false;
};

} // namespace tavo::gdi::detail
