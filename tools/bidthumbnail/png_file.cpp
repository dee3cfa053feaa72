/*
 * Turns a picture of palette indices into the bytes of a PNG file, built in memory. The pixels
 * first get a filter byte per row, then a zlib wrapper of stored blocks ending in an Adler-32.
 * Each part of the file goes through putChunk, which frames it with its length and CRC-32.
 * Everything is appended to one growing vector, so the order of calls is the order in the file.
 */
#include "tools/bidthumbnail/png_file.h"

#include <algorithm>
#include <string_view>

namespace tavo {
namespace {

constexpr std::size_t kStoredBlock = 65535; // the largest stored deflate block

// Inverting on entry and on exit lets a previous result be passed as crc to continue over more
// data; zero bytes from the default give 0.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> entries{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                // One bit is divided out per step, lowest first. For n = 128 seven shifts leave 1,
                // and the eighth gives entry 0xEDB88320.
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            entries[n] = c;
        }
        return entries;
    }();
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    }
    return ~crc;
}

std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    for (const std::uint8_t byte : data) {
        // Reducing after each byte keeps both sums below 65521, so each fits its 16-bit half. The
        // single byte 1 gives a = 2, b = 2 and the result 0x00020002.
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return (b << 16) | a;
}

void putBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(std::uint8_t(value >> shift));
    }
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              const std::vector<std::uint8_t>& data) {
    putBigEndian(out, std::uint32_t(data.size()));
    // An index, not a pointer, since the inserts may move the buffer. The CRC covers the type and
    // the data but not the length before them.
    const std::size_t typeAt = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    putBigEndian(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored blocks.
std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t at = 0;
    // The body runs at least once, so empty input still gives the final block a deflate stream
    // needs. 70000 bytes give a block of 65535 and a last one of 4465.
    do {
        const std::size_t length = std::min(kStoredBlock, raw.size() - at);
        const bool last = at + length == raw.size();
        out.push_back(last ? 1 : 0);
        // The length and its complement go low byte first, unlike the big-endian checksum: 4465 is
        // 0x1171, written 71 11 8E EE.
        out.push_back(std::uint8_t(length));
        out.push_back(std::uint8_t(length >> 8));
        out.push_back(std::uint8_t(~length));
        out.push_back(std::uint8_t(~length >> 8));
        out.insert(out.end(), raw.begin() + std::ptrdiff_t(at),
                   raw.begin() + std::ptrdiff_t(at + length));
        at += length;
    } while (at < raw.size());
    putBigEndian(out, adler32(raw));
    return out;
}

} // namespace

std::vector<std::uint8_t> pngFile(const IndexedPicture& picture) {
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBigEndian(header, std::uint32_t(picture.width));
    putBigEndian(header, std::uint32_t(picture.height));
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8 bits, palette, deflate, no filter, plain
    putChunk(out, "IHDR", header);

    std::vector<std::uint8_t> palette;
    for (const auto& colour : picture.palette) {
        palette.insert(palette.end(), colour.begin(), colour.end());
    }
    // PLTE has to come before IDAT in a palette picture.
    putChunk(out, "PLTE", palette);

    // Each row after its filter byte 0 (none).
    const auto width = std::size_t(picture.width);
    std::vector<std::uint8_t> raw;
    raw.reserve((width + 1) * std::size_t(picture.height));
    for (std::size_t y = 0; y < std::size_t(picture.height); ++y) {
        raw.push_back(0);
        // The offset is worked out in std::size_t, so it can't overflow a 32-bit product. pixels
        // must hold width * height entries, as nothing here checks it.
        const auto row = picture.pixels.begin() + std::ptrdiff_t(y * width);
        raw.insert(raw.end(), row, row + std::ptrdiff_t(width));
    }
    putChunk(out, "IDAT", storedZlib(raw));
    putChunk(out, "IEND", {});
    return out;
}

} // namespace tavo
