/*
 * Builds the header of the temporary picture in memory. tempBmpHeader sends the fields through a
 * HeaderWriter that keeps the write position, so the order of the calls is the layout of the file.
 */
#include "core/temp_bmp.h"

namespace tavo {

namespace {

class HeaderWriter {
public:
    explicit HeaderWriter(std::array<std::uint8_t, kTempBmpHeaderSize>& bytes) : m_bytes(bytes) {}
    void put16(std::uint32_t value) { put(value, 2); }
    void put32(std::uint32_t value) { put(value, 4); }

private:
    void put(std::uint32_t value, int count) {
        // Low byte first on any machine: 0x1234 is stored as 34 12.
        for (int i = 0; i < count; ++i) {
            m_bytes[m_at++] = static_cast<std::uint8_t>(value >> (8 * i));
        }
    }
    std::array<std::uint8_t, kTempBmpHeaderSize>& m_bytes;
    std::size_t m_at = 0;
};

} // namespace

std::array<std::uint8_t, kTempBmpHeaderSize> tempBmpHeader(const BidLayout& layout,
                                                           std::uint32_t paletteBackColor,
                                                           std::uint32_t paletteForeColor) {
    std::array<std::uint8_t, kTempBmpHeaderSize> bytes{};
    HeaderWriter out(bytes);
    // The fields add up to 14 + 40 + 8 = 62 bytes, exactly the array. put does not check for the
    // end, so an added field needs a larger kTempBmpHeaderSize.
    out.put16('B' | ('M' << 8));
    out.put32(layout.fileSize);
    out.put32(0); // both reserved fields
    out.put32(kTempBmpHeaderSize);
    out.put32(40);
    out.put32(static_cast<std::uint32_t>(layout.width));
    out.put32(static_cast<std::uint32_t>(layout.height));
    out.put16(1);
    out.put16(1);
    out.put32(0);
    out.put32(layout.imageSize);
    out.put32(0);
    out.put32(0);
    out.put32(0);
    out.put32(0);
    // Lands at 14 + 40 = 54, which kPaletteBackOffset must match.
    out.put32(paletteBackColor);
    out.put32(paletteForeColor);
    return bytes;
}

} // namespace tavo
