#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tavo {

// The first 32 bytes of a BID file are its header; only the first text line of it (up to the
// first carriage return) is read: width, height and the signature " Bit Image Data".
inline constexpr std::size_t kBidHeaderSize = 32;
inline constexpr std::string_view kBidSignature = " Bit Image Data";

// Size and stored layout of a picture whose header has been accepted.
struct BidLayout {
    std::int32_t width = 0; // rounded up to a multiple of 8
    std::int32_t height = 0;
    std::uint32_t rowBytes = 0;  // R: bytes of one BID row
    std::uint32_t fillBytes = 0; // D: "K" bytes that pad a stored row to a multiple of 4
    std::uint32_t paddedRow = 0; // P = R + D
    std::uint32_t imageSize = 0; // P * H
    std::uint32_t fileSize = 0;  // 62 + P * H
    std::uint64_t bidFileSize() const {
        return kBidHeaderSize + std::uint64_t(rowBytes) * std::uint64_t(height);
    }
};

// The numeric value of a header field: blanks, tabs and line feeds are skipped wherever they
// occur, then an optional sign, digits and an optional decimal fraction are taken, and the
// value is rounded to the nearest whole number, halves to the even neighbour. No digits give 0.
// Values beyond the 32-bit range give nothing.
std::optional<std::int32_t> headerNumber(std::string_view text);

// The first line of a header: the bytes up to, not including, the first carriage return.
std::string_view firstLine(std::string_view headerBytes);

bool hasBidSignature(std::string_view line);

// Reads the header. Gives nothing when the signature is missing or the size is unusable
// (zero, negative, or too large for the BMP fields): such a file is not a BID file.
// The width is read from characters 1-5 only, so that a header such as
// "  640 480 Bit Image Data" gives 640 and not 640480.
std::optional<BidLayout> readBidHeader(std::string_view headerBytes);

// The layout of a picture of the given size, or nothing when it does not fit the BMP fields.
std::optional<BidLayout> layoutFor(std::int32_t width, std::int32_t height);

} // namespace tavo
