#pragma once

#include "core/bid_convert.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

// The rows of a BID picture for programs that show it themselves (a thumbnailer, image
// plugins of other programs): at natural size, or reduced the way the viewer reduces.
namespace tavo {

// The colours a BID picture is shown in unless the user chose others: bit 0 is the
// background, bit 1 the foreground. Red in the high byte (0x00RRGGBB).
inline constexpr std::uint32_t kBidBackRgb = 0x00FFFFFF;
inline constexpr std::uint32_t kBidForeRgb = 0x00000000;

struct PixelSize {
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The size of a picture fitted into a square of side maxSide, keeping its proportions
// (rounded, at least 1 pixel a side) and never larger than the picture itself.
PixelSize fittedSize(PixelSize picture, std::int32_t maxSide);

// A pixel of a reduced picture: what the source pixels it combines hold.
enum class ReducedPixel : std::uint8_t { Back, Fore, Both };

// The colour a reduced pixel is shown in: the bitwise AND of the colours it combines, as in
// the viewer's reduction, so that with dark lines on a light ground the lines stay visible.
constexpr std::uint32_t reducedColour(ReducedPixel pixel, std::uint32_t back, std::uint32_t fore) {
    switch (pixel) {
    case ReducedPixel::Back:
        return back;
    case ReducedPixel::Fore:
        return fore;
    case ReducedPixel::Both:
        break;
    }
    return back & fore;
}

// Reduces a picture row by row as its rows come in, top first. Destination pixel (i, j)
// combines the source columns [i * W / w, max(that + 1, (i + 1) * W / w)) and the same rows,
// with integer division, as the viewer's stretch copy does. The target size is at most the
// picture's on each axis.
class RowReducer {
public:
    RowReducer(const BidLayout& layout, PixelSize target);

    // Takes the next source row (layout.rowBytes bytes, the first pixel in the highest bit).
    // Gives the index of the destination row this row completes, if it completes one; that
    // row is then in row() until the next call.
    std::optional<std::int32_t> addRow(const std::uint8_t* bits);
    const std::vector<ReducedPixel>& row() const { return m_row; }

private:
    PixelSize m_target;
    std::int32_t m_sourceWidth = 0;
    std::int32_t m_sourceHeight = 0;
    std::vector<std::int32_t> m_columnLo;
    std::vector<std::int32_t> m_columnHi;
    std::vector<std::int32_t> m_rowEnd; // the source row after each destination row's last
    std::int32_t m_sourceRow = 0;       // index of the next source row
    std::int32_t m_targetRow = 0;       // the destination row being gathered
    std::vector<std::uint8_t> m_anyFore;
    std::vector<std::uint8_t> m_anyBack;
    std::vector<ReducedPixel> m_row;
};

// Reads the rows of an opened BID file in order, top first, a few hundred KiB at a time.
// onRow gets each row's layout.rowBytes bytes and returns false to stop. False when the file
// could not be read or onRow stopped.
bool readBidRows(const OpenedBid& bid, const std::function<bool(const std::uint8_t* bits)>& onRow);

} // namespace tavo
