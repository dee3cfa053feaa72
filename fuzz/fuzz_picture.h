#pragma once

// What the converter's fuzz targets share: a one-bit picture made from the fuzzer's bytes,
// the same picture as a BID file in memory, and libtiff reading one-bit rows back, as the
// independent reader of what our Group 4 coder wrote.

#include "core/bid_convert.h"
#include "fuzz/fuzz_input.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tavo::fuzz {

// Bounds the picture so that one run stays quick: at most this many bytes of rows.
inline constexpr std::size_t kMostPictureBytes = std::size_t(256) << 10;
inline constexpr std::int32_t kMostWidth = 99999;

// The fuzzer's first bytes choose the size and a few flags; the rest are the rows' bytes,
// repeated as often as the picture needs.
struct Picture {
    std::uint8_t flags = 0;
    std::int32_t width = 0; // 1 ... kMostWidth
    std::int32_t height = 0;
    std::size_t rowBytes = 0;
    std::vector<std::uint8_t> rows; // height rows of rowBytes, top first

    const std::uint8_t* row(std::int32_t y) const {
        return rows.data() + std::size_t(y) * rowBytes;
    }

    static Picture from(const std::uint8_t* data, std::size_t size) {
        Picture picture;
        std::uint8_t head[5] = {};
        std::memcpy(head, data, std::min(size, sizeof head));
        picture.flags = head[0];
        picture.width = 1 + std::int32_t((head[1] | head[2] << 8 | head[3] << 16) % kMostWidth);
        picture.rowBytes = (std::size_t(picture.width) + 7) / 8;
        const std::int32_t most = std::int32_t(kMostPictureBytes / picture.rowBytes);
        picture.height = std::min(1 + std::int32_t(head[4] % 64), most);
        picture.rows.resize(picture.rowBytes * std::size_t(picture.height));
        const std::size_t used = std::min(size, sizeof head);
        for (std::size_t at = 0; at < picture.rows.size() && size > used; ++at) {
            picture.rows[at] = data[used + at % (size - used)];
        }
        return picture;
    }

    // The same picture as a BID file; the format rounds the width up to a multiple of 8,
    // which the rows already have.
    UniqueFd bidFile() const {
        // Five characters of width, four of height, then the signature.
        const auto field = [](std::int32_t value, std::size_t size) {
            const std::string digits = std::to_string(value);
            return std::string(size - std::min(size, digits.size()), ' ') + digits;
        };
        std::string header = field(width, 5) + field(height, 4);
        header += " Bit Image Data";
        header.resize(kBidHeaderSize, '\r');
        std::string bytes = header + std::string(rows.begin(), rows.end());
        return memoryFile(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
};

// Whether the row's bits equal the picture's row, the bits past width aside.
inline bool sameRow(const std::uint8_t* got, const std::uint8_t* want, std::int32_t width) {
    const std::size_t whole = std::size_t(width) / 8;
    const int rest = width % 8;
    const auto mask = std::uint8_t(0xFF00 >> rest);
    return std::memcmp(got, want, whole) == 0 &&
           (rest == 0 || ((got[whole] ^ want[whole]) & mask) == 0);
}

// Reads the TIFF file in fd (from its start) with libtiff: its first directory must be a
// one-bit Group 4 picture of the picture's width and height whose rows are the picture's.
inline bool tiffHoldsRows(int fd, const Picture& picture, std::uint16_t photometric,
                          std::int32_t width) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        return false;
    }
    TIFF* tiff = TIFFFdOpen(::dup(fd), "read back", "r");
    if (!tiff) {
        return false;
    }
    std::uint32_t tiffWidth = 0, tiffHeight = 0;
    std::uint16_t bits = 0, compression = 0, shown = 0;
    bool same = TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &tiffWidth) == 1 &&
                TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &tiffHeight) == 1 &&
                TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &bits) == 1 &&
                TIFFGetField(tiff, TIFFTAG_COMPRESSION, &compression) == 1 &&
                TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &shown) == 1 &&
                tiffWidth == std::uint32_t(width) && tiffHeight == std::uint32_t(picture.height) &&
                bits == 1 && compression == COMPRESSION_CCITTFAX4 && shown == photometric &&
                TIFFScanlineSize(tiff) == tmsize_t((width + 7) / 8);
    std::vector<std::uint8_t> line(std::size_t(width + 7) / 8 + 1);
    for (std::int32_t y = 0; same && y < picture.height; ++y) {
        same = TIFFReadScanline(tiff, line.data(), std::uint32_t(y)) == 1 &&
               sameRow(line.data(), picture.row(y), width);
    }
    TIFFClose(tiff);
    return same;
}

// A TIFF file in memory whose one strip is the Group 4 stream given, for libtiff to decode.
inline UniqueFd tiffOfStrip(const std::uint8_t* strip, std::size_t size, std::int32_t width,
                            std::int32_t height) {
    UniqueFd fd(::memfd_create("tavo-fuzz-tiff", MFD_CLOEXEC));
    TIFF* tiff = fd ? TIFFFdOpen(::dup(fd.get()), "strip", "w") : nullptr;
    if (!tiff) {
        std::abort();
    }
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, std::uint32_t(width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, std::uint32_t(height));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, std::uint32_t(height));
    TIFFWriteRawStrip(tiff, 0, const_cast<std::uint8_t*>(strip), tmsize_t(size));
    TIFFClose(tiff);
    return fd;
}

} // namespace tavo::fuzz
