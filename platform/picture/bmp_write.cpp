#include "platform/picture/bmp_write.h"

#include "platform/picture/bmp_layout.h"
#include "platform/picture/row_encoder.h"

#include <algorithm>

namespace tavo::picture {

namespace {

constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// Collects bytes into large pieces for the sink. The buffer is cleared once, when it grows, not
// for every row put into it.
class ChunkWriter {
public:
    explicit ChunkWriter(const ByteSink& sink) : m_sink(sink), m_buffer(kChunkBytes) {}
    void put(const std::uint8_t* bytes, std::size_t size) { std::copy_n(bytes, size, grow(size)); }
    // Room for size more bytes at the end, to be filled in place.
    std::uint8_t* grow(std::size_t size) {
        // A piece that does not fit sends off what is held; one larger than the whole buffer
        // enlarges it. The pointer returned holds only until the next grow or flush, as the space
        // is used again.
        if (m_used + size > m_buffer.size()) {
            flush();
            m_buffer.resize(std::max(m_buffer.size(), size));
        }
        m_used += size;
        return m_buffer.data() + m_used - size;
    }
    bool flush() {
        // After one refusal the sink is not called again and later bytes are dropped. grow does
        // not report this, so callers ask ok().
        if (m_ok && m_used > 0) {
            m_ok = m_sink(m_buffer.data(), m_used);
        }
        m_used = 0;
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    const ByteSink& m_sink;
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_used = 0;
    bool m_ok = true;
};

// Whether the file is a one-bit BMP whose rows are laid out as in the headers (one-bit, the
// same size and palette, the rows right after the palette).
bool holdsTheRows(const RowsFile& file, const std::vector<std::uint8_t>& headers) {
    std::vector<std::uint8_t> held(kMonoBmpHeaderSize);
    if (headers.size() != kMonoBmpHeaderSize || !file.read(0, held.size(), held.data())) {
        return false;
    }
    // The reserved bytes, image size, resolution and colour counts are left out of the comparison:
    // they may differ while the rows lie the same.
    const auto same = [&](std::size_t at, std::size_t size) {
        return std::equal(held.begin() + std::ptrdiff_t(at),
                          held.begin() + std::ptrdiff_t(at + size),
                          headers.begin() + std::ptrdiff_t(at));
    };
    // Signature; file size; row offset; header size, width, height, planes, bits, compression;
    // the palette.
    return same(0, 2) && same(2, 4) && same(10, 4) && same(14, 20) && same(30, 4) &&
           same(kPaletteBackOffset, 8);
}

} // namespace

bool writeRowsBmp(const gdi::RowSpans& rows, const ByteSink& sink,
                  const std::vector<std::uint32_t>& preferred, const RowsFile* rowsFile) {
    RowEncoder encoder(rows, preferred);
    const std::vector<std::uint32_t>& colours = encoder.colours();
    const int bits = encoder.bitsPerPixel();
    const std::uint32_t entries = bits == 24 ? 0u : bits == 1 ? 2u : std::uint32_t(colours.size());
    const auto shape = bmpShape(rows.width, rows.height, bits, entries, entries);
    if (!shape) {
        return false;
    }
    const auto header = bmpHeader(*shape);
    std::vector<std::uint8_t> headers(header.begin(), header.end());
    for (std::uint32_t i = 0; i < entries; ++i) {
        headers.resize(headers.size() + 4);
        putPaletteEntry(headers.data() + headers.size() - 4,
                        toPalette(ScreenColour{i < colours.size() ? colours[i] : 0}));
    }
    const bool copying = rowsFile && bits == 1 && holdsTheRows(*rowsFile, headers);
    ChunkWriter out(sink);
    out.put(headers.data(), headers.size());
    const std::size_t used = encoder.rowBytes();
    std::vector<gdi::RowSpan> spans;
    for (std::int32_t y = rows.height - 1; y >= 0; --y) {
        // The rows down to bottom (bottom-up: the next in the file) that are all picture.
        std::int32_t bottom = y + 1;
        while (copying && bottom > 0 && (rows.row(bottom - 1, spans), spans.size() == 1) &&
               spans[0].ofPicture) {
            --bottom;
        }
        if (bottom <= y) {
            const std::uint64_t at =
                headers.size() + std::uint64_t(rows.height - 1 - y) * shape->rowBytes;
            if (!out.flush() ||
                !rowsFile->copy(at, std::uint64_t(y - bottom + 1) * shape->rowBytes)) {
                return false;
            }
            y = bottom;
            continue;
        }
        std::uint8_t* row = out.grow(shape->rowBytes);
        encoder.encode(y, row, RowEncoder::ByteOrder::BlueFirst);
        std::fill(row + used, row + shape->rowBytes, std::uint8_t(0));
        if (!out.ok()) {
            return false;
        }
    }
    return out.flush();
}

} // namespace tavo::picture
