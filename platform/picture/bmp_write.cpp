#include "platform/picture/bmp_write.h"

#include "platform/picture/bmp_layout.h"

#include <algorithm>
#include <array>

namespace tavo::picture {

namespace {

constexpr std::size_t kMaxPaletteColours = 256;
constexpr std::uint32_t kNoColour = 0xFFFFFFFFu; // pixels keep their top byte 0
constexpr std::size_t kChunkBytes = std::size_t(1) << 20;

// The colours seen so far and their indices, by open addressing in a table four times as
// large as the largest palette, so that a lookup rarely probes twice.
class ColourIndex {
public:
    ColourIndex() { m_keys.fill(kNoColour); }
    int find(std::uint32_t colour) const {
        for (std::size_t at = slotOf(colour);; at = (at + 1) % kSlots) {
            if (m_keys[at] == colour) {
                return m_values[at];
            }
            if (m_keys[at] == kNoColour) {
                return -1;
            }
        }
    }
    void add(std::uint32_t colour, int index) {
        std::size_t at = slotOf(colour);
        while (m_keys[at] != kNoColour) {
            at = (at + 1) % kSlots;
        }
        m_keys[at] = colour;
        m_values[at] = static_cast<std::int16_t>(index);
    }

private:
    static constexpr std::size_t kSlots = 4 * kMaxPaletteColours;
    static std::size_t slotOf(std::uint32_t colour) {
        return (colour * 2654435761u >> 22) % kSlots;
    }
    std::array<std::uint32_t, kSlots> m_keys;
    std::array<std::int16_t, kSlots> m_values{};
};

// The index of each pixel's colour, with the last pixel's answer kept: runs of one colour are
// the rule in these pictures.
class PaletteLookup {
public:
    explicit PaletteLookup(const std::vector<std::uint32_t>& colours) {
        for (std::size_t i = 0; i < colours.size(); ++i) {
            m_index.add(colours[i], int(i));
        }
    }
    std::uint8_t operator()(std::uint32_t colour) {
        if (colour != m_lastColour) {
            m_lastColour = colour;
            m_lastIndex = static_cast<std::uint8_t>(std::max(0, m_index.find(colour)));
        }
        return m_lastIndex;
    }

private:
    ColourIndex m_index;
    std::uint32_t m_lastColour = kNoColour;
    std::uint8_t m_lastIndex = 0;
};

// Collects bytes into large pieces for the sink.
class ChunkWriter {
public:
    explicit ChunkWriter(const ByteSink& sink) : m_sink(sink) { m_buffer.reserve(kChunkBytes); }
    void put(const std::uint8_t* bytes, std::size_t size) {
        m_buffer.insert(m_buffer.end(), bytes, bytes + size);
        if (m_buffer.size() >= kChunkBytes) {
            flush();
        }
    }
    // Room for size more bytes at the end, to be filled in place.
    std::uint8_t* grow(std::size_t size) {
        if (m_buffer.size() + size > kChunkBytes) {
            flush();
        }
        m_buffer.resize(m_buffer.size() + size);
        return m_buffer.data() + m_buffer.size() - size;
    }
    bool flush() {
        if (m_ok && !m_buffer.empty()) {
            m_ok = m_sink(m_buffer.data(), m_buffer.size());
        }
        m_buffer.clear();
        return m_ok;
    }
    bool ok() const { return m_ok; }

private:
    const ByteSink& m_sink;
    std::vector<std::uint8_t> m_buffer;
    bool m_ok = true;
};

void encodeRow(const std::uint32_t* pixels, std::int32_t width, int bits, PaletteLookup& lookup,
               std::uint8_t* out) {
    switch (bits) {
    case 1:
        for (std::int32_t x = 0; x < width; ++x) {
            out[x >> 3] |= static_cast<std::uint8_t>(lookup(pixels[x]) << (7 - (x & 7)));
        }
        break;
    case 4:
        for (std::int32_t x = 0; x < width; ++x) {
            out[x >> 1] |= static_cast<std::uint8_t>(lookup(pixels[x]) << ((x & 1) ? 0 : 4));
        }
        break;
    case 8:
        for (std::int32_t x = 0; x < width; ++x) {
            out[x] = lookup(pixels[x]);
        }
        break;
    default:
        for (std::int32_t x = 0; x < width; ++x) {
            const std::uint32_t p = pixels[x];
            out[3 * x] = static_cast<std::uint8_t>(p >> 16);
            out[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
            out[3 * x + 2] = static_cast<std::uint8_t>(p);
        }
        break;
    }
}

} // namespace

std::vector<std::uint32_t> surfaceColours(const gdi::Surface& surface,
                                          const std::vector<std::uint32_t>& preferred) {
    std::vector<std::uint32_t> found;
    ColourIndex index;
    std::uint32_t last = kNoColour;
    for (std::int32_t y = 0; y < surface.height(); ++y) {
        const std::uint32_t* row = surface.row(y);
        for (std::int32_t x = 0; x < surface.width(); ++x) {
            const std::uint32_t colour = row[x];
            if (colour == last || index.find(colour) >= 0) {
                last = colour;
                continue;
            }
            if (found.size() == kMaxPaletteColours) {
                return {};
            }
            index.add(colour, int(found.size()));
            found.push_back(colour);
            last = colour;
        }
    }
    std::vector<std::uint32_t> ordered;
    for (std::uint32_t colour : preferred) {
        if (std::find(found.begin(), found.end(), colour) != found.end() &&
            std::find(ordered.begin(), ordered.end(), colour) == ordered.end()) {
            ordered.push_back(colour);
        }
    }
    for (std::uint32_t colour : found) {
        if (std::find(ordered.begin(), ordered.end(), colour) == ordered.end()) {
            ordered.push_back(colour);
        }
    }
    return ordered;
}

int bmpBitsPerPixel(std::size_t colourCount) {
    if (colourCount == 0 || colourCount > kMaxPaletteColours) {
        return 24;
    }
    return colourCount <= 2 ? 1 : colourCount <= 16 ? 4 : 8;
}

bool writeSurfaceBmp(const gdi::Surface& surface, const ByteSink& sink,
                     const std::vector<std::uint32_t>& preferred) {
    const std::vector<std::uint32_t> colours = surfaceColours(surface, preferred);
    const int bits = bmpBitsPerPixel(colours.size());
    const std::uint32_t entries = bits == 24 ? 0u : bits == 1 ? 2u : std::uint32_t(colours.size());
    const auto shape = bmpShape(surface.width(), surface.height(), bits, entries, entries);
    if (!shape) {
        return false;
    }
    ChunkWriter out(sink);
    const auto header = bmpHeader(*shape);
    out.put(header.data(), header.size());
    for (std::uint32_t i = 0; i < entries; ++i) {
        putPaletteEntry(out.grow(4), toPalette(ScreenColour{i < colours.size() ? colours[i] : 0}));
    }
    PaletteLookup lookup(colours);
    for (std::int32_t y = surface.height() - 1; y >= 0; --y) {
        std::uint8_t* row = out.grow(shape->rowBytes);
        std::fill(row, row + shape->rowBytes, std::uint8_t(0));
        encodeRow(surface.row(y), surface.width(), bits, lookup, row);
        if (!out.ok()) {
            return false;
        }
    }
    return out.flush();
}

bool writeMonoBmp(const gdi::MonoBitmap& bitmap, PaletteColour back, PaletteColour fore,
                  const ByteSink& sink) {
    const auto shape = bmpShape(bitmap.width, bitmap.height, 1, 2, 2);
    if (!shape) {
        return false;
    }
    ChunkWriter out(sink);
    const auto header = monoBmpHeader(*shape, back, fore);
    out.put(header.data(), header.size());
    const std::size_t used = (std::size_t(bitmap.width) + 7) / 8;
    const auto lastMask = static_cast<std::uint8_t>(0xFF00u >> (((bitmap.width - 1) & 7) + 1));
    for (std::int32_t y = bitmap.height - 1; y >= 0; --y) {
        std::uint8_t* row = out.grow(shape->rowBytes);
        std::copy(bitmap.row(y), bitmap.row(y) + used, row);
        row[used - 1] &= lastMask;
        std::fill(row + used, row + shape->rowBytes, std::uint8_t(0));
        if (!out.ok()) {
            return false;
        }
    }
    return out.flush();
}

bool packTwoColourSurface(const gdi::Surface& surface, const std::vector<std::uint32_t>& preferred,
                          gdi::MonoBitmap& bitmap, PaletteColour& back, PaletteColour& fore) {
    const std::vector<std::uint32_t> colours = surfaceColours(surface, preferred);
    if (colours.empty() || colours.size() > 2) {
        return false;
    }
    gdi::MonoBitmap packed = gdi::MonoBitmap::blank(surface.width(), surface.height());
    const std::uint32_t second = colours.size() == 2 ? colours[1] : kNoColour;
    for (std::int32_t y = 0; y < surface.height(); ++y) {
        const std::uint32_t* pixels = surface.row(y);
        std::uint8_t* row = packed.row(y);
        for (std::int32_t x = 0; x < surface.width(); ++x) {
            if (pixels[x] == second) {
                row[x >> 3] |= static_cast<std::uint8_t>(0x80u >> (x & 7));
            }
        }
    }
    back = toPalette(ScreenColour{colours[0]});
    fore = toPalette(ScreenColour{colours.size() == 2 ? colours[1] : 0});
    bitmap = std::move(packed);
    return true;
}

} // namespace tavo::picture
