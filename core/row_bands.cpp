/*
 * Stores rows in fixed-size bands, allocating a band when the first row for it arrives, and hands
 * them back in order while freeing the bands.
 */
#include "core/row_bands.h"

#include <algorithm>

namespace tavo {
namespace {

constexpr std::size_t kBandBytes = std::size_t(1) << 20;

} // namespace

// A row length of 0 becomes 1, so the division is defined. Rows of 300 bytes go 3495 to a band.
RowBands::RowBands(std::size_t rowBytes)
    : m_rowBytes(std::max<std::size_t>(rowBytes, 1)),
      m_rowsPerBand(std::max<std::size_t>(1, kBandBytes / m_rowBytes)) {}

// The room is uninitialised; the caller must fill it before drain.
std::uint8_t* RowBands::addRow() {
    const std::size_t inBand = m_rows % m_rowsPerBand;
    if (inBand == 0) {
        m_bands.push_back(
            std::make_unique_for_overwrite<std::uint8_t[]>(m_rowsPerBand * m_rowBytes));
    }
    ++m_rows;
    return m_bands.back().get() + inBand * m_rowBytes;
}

void RowBands::drain(const std::function<void(const std::uint8_t* row)>& onRow) {
    std::size_t left = m_rows;
    for (auto& band : m_bands) {
        const std::size_t rows = std::min(left, m_rowsPerBand);
        for (std::size_t k = 0; k < rows; ++k) {
            onRow(band.get() + k * m_rowBytes);
        }
        left -= rows;
        band.reset();
    }
    m_bands.clear();
    m_rows = 0;
}

} // namespace tavo
