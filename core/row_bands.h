#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace tavo {

// Rows of one length kept as they arrive, in bands of about a MiB: memory grows with the data
// that has come, never with what a header claims, and growing never copies what is kept.
// For readers that must see every row before they may make the picture.
class RowBands {
public:
    explicit RowBands(std::size_t rowBytes);

    // Room for the next row, kept from now on. Throws std::bad_alloc.
    std::uint8_t* addRow();
    std::size_t rows() const { return m_rows; }

    // Gives every row in order, top first, and lets go of each band once its rows are given,
    // so that a picture made from the rows costs little more than the picture. Empty after.
    void drain(const std::function<void(const std::uint8_t* row)>& onRow);

private:
    std::size_t m_rowBytes;
    std::size_t m_rowsPerBand;
    std::size_t m_rows = 0;
    std::vector<std::unique_ptr<std::uint8_t[]>> m_bands;
};

} // namespace tavo
