/*
 * Builds the PNG stream as chunks, each framed by putChunk and handed to the sink at once. The
 * constructor sends everything that precedes the pixels; addRow then feeds one zlib stream that
 * runs through the whole picture, and finish drains it and closes the file. Compressed bytes
 * gather in m_out and leave as an IDAT chunk when it fills, so chunk borders have no relation to
 * rows. m_ok keeps the first failure, after which nothing more is sent. The caller adds exactly
 * height rows before finish.
 */
#include "platform/picture/png_write.h"

#include <zlib.h>

namespace tavo::picture {

namespace {

constexpr std::size_t kChunkData = std::size_t(64) << 10; // bytes of each IDAT chunk

// Most significant byte first, as PNG stores its integers: 300 becomes 00 00 01 2C.
void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

void appendBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
    out.resize(out.size() + 4);
    putBigEndian(out.data() + out.size() - 4, value);
}

} // namespace

// The zeroed stream makes zlib use its own allocator, and started keeps deflateEnd from a stream
// that deflateInit refused.
struct PngWriter::Deflate {
    z_stream stream{};
    bool started = false;
    ~Deflate() {
        if (started) {
            deflateEnd(&stream);
        }
    }
};

PngWriter::PngWriter(const PngFormat& format, int level, ByteSink sink)
    : m_format(format), m_sink(std::move(sink)), m_deflate(std::make_unique<Deflate>()),
      m_out(kChunkData) {
    m_deflate->started = deflateInit(&m_deflate->stream, level) == Z_OK;
    static const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const bool palette = !format.palette.empty();
    std::vector<std::uint8_t> header;
    appendBigEndian(header, std::uint32_t(format.width));
    appendBigEndian(header, std::uint32_t(format.height));
    // Bit depth, colour type (3 palette, 2 truecolour, 0 grey), deflate, no filter method, not
    // interlaced.
    const int colourType = palette ? 3 : format.truecolour ? 2 : 0;
    header.insert(header.end(), {std::uint8_t(format.bitDepth), std::uint8_t(colourType), 0, 0, 0});
    m_ok = m_deflate->started && m_sink(signature, sizeof signature) &&
           putChunk("IHDR", header.data(), header.size());
    if (m_ok && palette) {
        std::vector<std::uint8_t> colours;
        for (const std::uint32_t rgb : format.palette) {
            colours.insert(colours.end(),
                           {std::uint8_t(rgb >> 16), std::uint8_t(rgb >> 8), std::uint8_t(rgb)});
        }
        m_ok = putChunk("PLTE", colours.data(), colours.size());
    }
    if (m_ok && format.pixelsPerMetre != 0) {
        std::vector<std::uint8_t> physical;
        appendBigEndian(physical, format.pixelsPerMetre);
        appendBigEndian(physical, format.pixelsPerMetre);
        physical.push_back(1); // the unit is the metre
        m_ok = putChunk("pHYs", physical.data(), physical.size());
    }
    if (m_ok && format.modified) {
        const auto& t = *format.modified;
        // The year takes two bytes, high one first: 2024 is 07 E8.
        const std::uint8_t time[] = {
            std::uint8_t(t[0] >> 8), std::uint8_t(t[0]), std::uint8_t(t[1]), std::uint8_t(t[2]),
            std::uint8_t(t[3]),      std::uint8_t(t[4]), std::uint8_t(t[5])};
        m_ok = putChunk("tIME", time, sizeof time);
    }
    for (const auto& [keyword, text] : format.texts) {
        std::vector<std::uint8_t> chunk(keyword.begin(), keyword.end());
        // The zero byte marks where the keyword ends and the text begins.
        chunk.push_back(0);
        chunk.insert(chunk.end(), text.begin(), text.end());
        m_ok = m_ok && putChunk("tEXt", chunk.data(), chunk.size());
    }
    // deflate needs its output space set before the first row; from here deflateSome resets it
    // after each chunk.
    m_deflate->stream.next_out = m_out.data();
    m_deflate->stream.avail_out = uInt(m_out.size());
}

PngWriter::~PngWriter() = default;

std::size_t PngWriter::rowBytes() const {
    const std::size_t samples = m_format.truecolour ? 3 : 1;
    // Rounds up to whole bytes: 10 pixels of one bit take 2 bytes, 10 of truecolour 30. Widening
    // before multiplying keeps wide rows from overflowing 32 bits.
    return (std::size_t(m_format.width) * samples * std::size_t(m_format.bitDepth) + 7) / 8;
}

bool PngWriter::putChunk(const char* type, const std::uint8_t* data, std::size_t size) {
    std::uint8_t head[8];
    putBigEndian(head, std::uint32_t(size));
    std::copy(type, type + 4, head + 4);
    // The checksum covers the type and the data but not the length.
    uLong crc = crc32(0, head + 4, 4);
    if (size != 0) { // zlib takes no data as asking for the starting value
        crc = crc32(crc, data, uInt(size));
    }
    std::uint8_t tail[4];
    putBigEndian(tail, std::uint32_t(crc));
    return m_sink(head, sizeof head) && (size == 0 || m_sink(data, size)) &&
           m_sink(tail, sizeof tail);
}

bool PngWriter::deflateSome(const std::uint8_t* data, std::size_t size, bool last) {
    z_stream& stream = m_deflate->stream;
    stream.next_in = const_cast<Bytef*>(data);
    stream.avail_in = uInt(size);
    for (;;) {
        const int result = deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR is let through: it only says that a further call had nothing left to do, as
        // can happen after an exactly full buffer.
        if (result == Z_STREAM_ERROR) {
            return false;
        }
        const bool full = stream.avail_out == 0;
        const bool ended = result == Z_STREAM_END;
        // The last chunk may be short, but an empty one is never sent.
        if (full || (ended && stream.avail_out < m_out.size())) {
            if (!putChunk("IDAT", m_out.data(), m_out.size() - stream.avail_out)) {
                return false;
            }
            stream.next_out = m_out.data();
            stream.avail_out = uInt(m_out.size());
        }
        // After a full buffer zlib may still hold output, so the loop goes on even with the input
        // used up; the last call goes on until the stream ends.
        if (ended || (!last && stream.avail_in == 0 && !full)) {
            return true;
        }
    }
}

bool PngWriter::addRow(const std::uint8_t* row) {
    static const std::uint8_t noFilter = 0;
    // Each row in the stream starts with its filter type, here 0 for none.
    m_ok = m_ok && deflateSome(&noFilter, 1, false) && deflateSome(row, rowBytes(), false);
    return m_ok;
}

bool PngWriter::finish() {
    m_ok = m_ok && deflateSome(nullptr, 0, true) && putChunk("IEND", nullptr, 0);
    return m_ok;
}

} // namespace tavo::picture
