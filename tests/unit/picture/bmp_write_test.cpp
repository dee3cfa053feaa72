/*
 * Writes pictures as BMP files into memory and checks them in two ways: a small separate reader
 * decodes the bytes back to pixels, and files made by different routes from the same pixels are
 * compared byte for byte. The input is a plain surface, a one-bit bitmap or a tiled surface drawn
 * on over a bitmap. The whole-surface route is checked first against the reader and then serves as
 * the reference for the tiled one. Screen colours hold red in the lowest byte, whereas the file
 * stores blue first, so expected values appear in both orders.
 */
#include "platform/picture/bmp_write.h"

#include "platform/gdi/tiled_surface.h"
#include "platform/picture/row_encoder.h"
#include "tests/support/mono_bmp_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

namespace tavo::picture {
namespace {

using Bytes = std::vector<std::uint8_t>;
using test::writeMonoBmp;

// A surface's file and colours, through its rows.
bool writeSurfaceBmp(const gdi::Surface& surface, const ByteSink& sink,
                     const std::vector<std::uint32_t>& preferred = {}) {
    // Goes through row spans, the same entry that tiled surfaces use, so both kinds of surface are
    // written by one function.
    return writeRowsBmp(gdi::rowSpansOf(surface), sink, preferred);
}
std::vector<std::uint32_t> surfaceColours(const gdi::Surface& surface,
                                          const std::vector<std::uint32_t>& preferred = {}) {
    // Gives the palette order by itself, so a test can check it without decoding a file.
    return spanColours(gdi::rowSpansOf(surface), preferred);
}

ByteSink into(Bytes& bytes) {
    // The sink keeps a reference, so the vector must outlive it. Returning true tells the writer
    // to go on.
    return [&bytes](const std::uint8_t* data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
        return true;
    };
}

// Reads a little-endian field of up to four bytes, starting from its highest byte: 62, 0, 0, 0
// gives 62. The at() calls make a file that is too short throw instead of being read past its end.
std::uint32_t le(const Bytes& b, std::size_t at, int count = 4) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) {
        value = value << 8 | b.at(at + std::size_t(i));
    }
    return value;
}

// A plain reader of what we write (uncompressed, bottom-up, 1/4/8/24 bits), giving the
// pixels in screen order.
struct Decoded {
    int bits = 0;
    // Worked out from where the rows begin, not read from the header's count of colours; 0 for a
    // file without a palette.
    std::uint32_t paletteEntries = 0;
    gdi::Surface pixels;
};

// The header fields are checked against each other and the file's length while decoding. These
// checks are EXPECT because ASSERT can't be used in a function that returns a value.
Decoded decode(const Bytes& b) {
    Decoded out;
    EXPECT_EQ(b.at(0), 'B');
    EXPECT_EQ(b.at(1), 'M');
    EXPECT_EQ(le(b, 2), b.size());
    const auto width = std::int32_t(le(b, 18));
    const auto height = std::int32_t(le(b, 22));
    out.bits = int(le(b, 28, 2));
    EXPECT_EQ(le(b, 30), 0u);
    // The two headers take 54 bytes and an entry takes four, so rows starting at 62 mean (62 - 54)
    // / 4 = 2 entries.
    out.paletteEntries = (le(b, 10) - 54) / 4;
    // Rows are padded to whole groups of 32 bits: 45 pixels of one bit give (45 + 31) / 32 = 2
    // groups, or 8 bytes.
    const std::size_t rowBytes = (std::size_t(width) * std::size_t(out.bits) + 31) / 32 * 4;
    EXPECT_EQ(le(b, 34), rowBytes * std::size_t(height));
    EXPECT_EQ(b.size(), le(b, 10) + rowBytes * std::size_t(height));
    // Turns an entry stored as blue, green, red into a screen colour with red lowest. An index
    // past the palette is reported, since the bytes there would already belong to the rows.
    const auto entry = [&](std::uint32_t i) {
        EXPECT_LT(i, out.paletteEntries);
        const std::size_t at = 54 + 4 * i;
        return std::uint32_t(b.at(at + 2)) | std::uint32_t(b.at(at + 1)) << 8 |
               std::uint32_t(b.at(at)) << 16;
    };
    out.pixels = gdi::Surface(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        // The bottom row is stored first, so screen row 0 is the last one in the file.
        const std::size_t row = le(b, 10) + std::size_t(height - 1 - y) * rowBytes;
        for (std::int32_t x = 0; x < width; ++x) {
            std::uint32_t colour = 0;
            switch (out.bits) {
            case 1:
                // The leftmost pixel is the top bit of its byte: x = 0 shifts by 7, x = 7 by 0.
                colour = entry((b.at(row + std::size_t(x / 8)) >> (7 - x % 8)) & 1);
                break;
            case 4:
                // The even pixel of a pair is in the high four bits.
                colour = entry((b.at(row + std::size_t(x / 2)) >> (x % 2 ? 0 : 4)) & 15);
                break;
            case 8:
                colour = entry(b.at(row + std::size_t(x)));
                break;
            default: {
                const std::size_t at = row + 3 * std::size_t(x);
                colour = std::uint32_t(b.at(at + 2)) | std::uint32_t(b.at(at + 1)) << 8 |
                         std::uint32_t(b.at(at)) << 16;
            }
            }
            out.pixels.setPixel(x, y, colour);
        }
    }
    return out;
}

// Distinct colours whose red, green and blue all vary.
std::uint32_t colourNumber(int i) {
    // Red and green alone hold the low 16 bits of the number, which keeps the colours distinct: 1
    // and 257 share red 1 and blue 37 but have green 0 and 1.
    return std::uint32_t(i & 0xFF) | std::uint32_t(i >> 8) << 8 |
           std::uint32_t(i * 37 & 0xFF) << 16;
}

// A surface with exactly count colours (it needs count pixels at least), laid out so that
// rows differ.
gdi::Surface surfaceWithColours(int count, std::int32_t width, std::int32_t height) {
    gdi::Surface surface(width, height);
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            // Steps of 7 reach all the colours within count pixels as long as count is not a
            // multiple of 7; the counts used here, such as 256, 257 and 300, are not.
            surface.setPixel(x, y, colourNumber(int((y * width + x) * 7 % count)));
        }
    }
    return surface;
}

// The sizes are asserted first so that the loops stay inside both surfaces. A failed ASSERT leaves
// this helper but not the test that called it.
void expectSamePixels(const gdi::Surface& a, const gdi::Surface& b) {
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (std::int32_t y = 0; y < a.height(); ++y) {
        for (std::int32_t x = 0; x < a.width(); ++x) {
            ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << "at " << x << ", " << y;
        }
    }
}

// The cases sit on both sides of each limit: 2 and 3, 16 and 17, 256 and 257 colours. A single
// colour still gets the two entries of a one-bit palette, while deeper palettes hold just the
// colours used, such as 3 entries at 4 bits.
TEST(SurfaceBmp, TakesTheSmallestDepthThatHoldsEveryColourExactly) {
    struct Case {
        int colours;
        int bits;
        std::uint32_t entries;
    };
    for (const Case c : {Case{1, 1, 2},
                         {2, 1, 2},
                         {3, 4, 3},
                         {16, 4, 16},
                         {17, 8, 17},
                         {256, 8, 256},
                         {257, 24, 0}}) {
        SCOPED_TRACE(c.colours);
        // Widths that end inside a byte, a nibble pair and a 4-byte row, and heights that
        // show a flipped row order.
        for (std::int32_t width : {1, 13, 37}) {
            // The height leaves room for all the colours: for 257 of them at width 37 it is 257 /
            // 37 + 2 = 8 rows, or 296 pixels.
            const gdi::Surface surface =
                surfaceWithColours(c.colours, width, std::max(5, c.colours / width + 2));
            Bytes bytes;
            ASSERT_TRUE(writeSurfaceBmp(surface, into(bytes)));
            const Decoded decoded = decode(bytes);
            EXPECT_EQ(decoded.bits, c.bits);
            EXPECT_EQ(decoded.paletteEntries, c.entries);
            expectSamePixels(decoded.pixels, surface);
        }
    }
}

TEST(SurfaceBmp, PreferredColoursTakeTheFirstEntries) {
    const std::uint32_t back = 0x00FFFFFF, fore = 0x000000FF;
    gdi::Surface surface(8, 2, fore);
    surface.setPixel(7, 1, back);
    EXPECT_EQ(surfaceColours(surface), (std::vector<std::uint32_t>{fore, back}));
    // A preferred colour that no pixel has, here 0x123456, gets no entry.
    EXPECT_EQ(surfaceColours(surface, {back, fore, 0x123456}),
              (std::vector<std::uint32_t>{back, fore}));

    Bytes bytes;
    ASSERT_TRUE(writeSurfaceBmp(surface, into(bytes), {back, fore}));
    EXPECT_EQ(le(bytes, 54), 0x00FFFFFFu); // blue, green, red, 0
    // The foreground is pure red, 0x000000FF on screen; stored blue first, its red byte comes
    // third and reads back as 0x00FF0000.
    EXPECT_EQ(le(bytes, 58), 0x00FF0000u);
    expectSamePixels(decode(bytes).pixels, surface);
}

TEST(SurfaceBmp, AStoppedSinkStopsTheWriting) {
    // 300 colours force 24 bits, so a row takes 6000 bytes and the rows 3.6 million.
    const gdi::Surface surface = surfaceWithColours(300, 2000, 600); // several chunks
    int calls = 0;
    EXPECT_FALSE(writeSurfaceBmp(surface, [&calls](const std::uint8_t*, std::size_t) {
        ++calls;
        return false;
    }));
    // The refusal must end the writing at once, with no further call for the remaining data.
    EXPECT_EQ(calls, 1);
}

gdi::MonoBitmap numberedBitmap(std::int32_t width, std::int32_t height) {
    gdi::MonoBitmap bitmap = gdi::MonoBitmap::blank(width, height);
    for (std::size_t i = 0; i < bitmap.bits.size(); ++i) {
        // The multiplier is odd, so 256 bytes in a row all differ, and a swapped row or byte shows
        // up.
        bitmap.bits[i] = std::uint8_t(i * 37 + 11); // padding bits set as well
    }
    return bitmap;
}

// The widths cover rows that end on a byte, inside one, just past 32 bits and exactly on 64. Since
// the source has bits set beyond its last pixel, the writer must clear them itself.
TEST(MonoBmp, RowsGoBottomUpWithTheirPaddingCleared) {
    for (std::int32_t width : {1, 8, 13, 33, 64}) {
        SCOPED_TRACE(width);
        const gdi::MonoBitmap bitmap = numberedBitmap(width, 5);
        Bytes bytes;
        ASSERT_TRUE(writeMonoBmp(bitmap, PaletteColour{0x00112233}, PaletteColour{0x00AABBCC},
                                 into(bytes)));
        EXPECT_EQ(le(bytes, 54), 0x00112233u);
        EXPECT_EQ(le(bytes, 58), 0x00AABBCCu);
        const Decoded decoded = decode(bytes);
        EXPECT_EQ(decoded.bits, 1);
        for (std::int32_t y = 0; y < 5; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                // A set bit takes the second entry. The palette value 0x00AABBCC has blue lowest,
                // so as a screen colour it is 0x00CCBBAA.
                ASSERT_EQ(decoded.pixels.pixel(x, y),
                          bitmap.pixel(x, y) ? 0x00CCBBAAu : 0x00332211u);
            }
        }
        const std::size_t rowBytes = (std::size_t(width) + 31) / 32 * 4;
        for (std::size_t row = 0; row < 5; ++row) {
            // The rows start after 54 bytes of headers and two entries of four bytes.
            const std::size_t at = 62 + row * rowBytes;
            // At width 33 a row has 8 bytes, so bits 33 to 63 are padding; at widths 64 there is
            // none and the loop does nothing.
            for (std::int32_t x = width; x < std::int32_t(rowBytes * 8); ++x) {
                ASSERT_EQ((bytes[at + std::size_t(x / 8)] >> (7 - x % 8)) & 1, 0)
                    << "padding bit " << x << " of stored row " << row;
            }
        }
    }
}

TEST(MonoBmp, PicturesTooLargeForTheFieldsAreRefusedBeforeAnyRowIsRead) {
    // Only the sizes are set and the bits stay empty, so reading a row would go outside the
    // vector. The size check has to come from the dimensions alone.
    gdi::MonoBitmap huge;
    huge.width = 99999 * 8;
    huge.height = 99999; // about 10 GB of rows; none are there to be read
    huge.stride = std::size_t(huge.width) / 8;
    bool called = false;
    EXPECT_FALSE(writeMonoBmp(huge, PaletteColour{0}, PaletteColour{0},
                              [&called](const std::uint8_t*, std::size_t) {
                                  called = true;
                                  return true;
                              }));
    // The sink must not even receive a header, or a refused picture would leave the start of a
    // file behind.
    EXPECT_FALSE(called);
}

// A picture drawn on in tiles is written from its tiles and the bits of its picture: the file
// is byte for byte the one its whole surface gives, whatever the tiles, the palette order and
// the colours drawn.
TEST(TiledSurfaceBmp, IsTheFileOfTheWholeSurface) {
    const std::uint32_t back = 0x00C0FFEE, fore = 0x00102030, third = 0x000000FF;
    // Bits beyond the last pixel of a row are set: they are not pixels.
    auto stripes = std::make_shared<gdi::MonoBitmap>(gdi::MonoBitmap::blank(45, 13));
    for (std::int32_t y = 0; y < 13; ++y) {
        // Byte 5 holds pixels 40 to 47 of a 45-pixel row. It is filled before the pixels are set,
        // so the loop below rewrites 40 to 44 and just the last three bits stay set.
        stripes->row(y)[5] = 0xFF;
        for (std::int32_t x = 0; x < 45; ++x)
            stripes->setPixel(x, y, (x + 2 * y) % 7 < 3);
    }
    auto blank = std::make_shared<gdi::MonoBitmap>(gdi::MonoBitmap::blank(45, 13));
    struct Box {
        gdi::IntPoint a, b;
        std::uint32_t colour;
    };
    const Box inForeground{{3, 2}, {11, 6}, fore};
    // The depth follows the colours that remain, not those the surface was made with. A blank
    // picture has no foreground pixel, so background and a new colour still fit one bit; a picture
    // wholly painted over in the background has one colour left.
    const struct {
        const char* name;
        std::shared_ptr<gdi::MonoBitmap> picture;
        std::int32_t tile;
        std::vector<std::uint32_t> preferred;
        std::vector<Box> drawn;
        int bits;
    } cases[] = {
        {"untouched", stripes, 8, {back, fore}, {}, 1},
        {"untouched, background second", stripes, 16, {fore, back}, {}, 1},
        {"drawn in the foreground", stripes, 8, {back, fore}, {inForeground}, 1},
        {"tiles inside bytes",
         stripes,
         5,
         {back, fore},
         {inForeground, {{12, 0}, {20, 9}, back}},
         1},
        {"a third colour", stripes, 8, {back, fore}, {{{3, 2}, {11, 6}, third}}, 4},
        {"a third colour, tiles inside bytes", stripes, 3, {}, {{{3, 2}, {11, 6}, third}}, 4},
        {"a blank picture drawn in a new colour",
         blank,
         8,
         {back, fore},
         {{{0, 0}, {9, 3}, third}},
         1},
        {"the foreground all drawn over", stripes, 64, {back, fore}, {{{0, 0}, {44, 12}, back}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdi::TiledSurface tiled(c.picture, back, fore, c.tile);
        for (const Box& box : c.drawn) {
            tiled.drawShape(gdi::Shape::FilledBox, box.a, box.b, {box.colour});
        }
        gdi::Surface whole(tiled.width(), tiled.height());
        // Copies the tiled pixels into one plain surface, row after row with a step of its width,
        // as the reference to compare with.
        tiled.read(whole.rect(), whole.row(0), std::size_t(whole.width()));
        Bytes fromTiles, fromWhole;
        ASSERT_TRUE(writeRowsBmp(tiled.rows(), into(fromTiles), c.preferred));
        ASSERT_TRUE(writeSurfaceBmp(whole, into(fromWhole), c.preferred));
        EXPECT_EQ(fromTiles, fromWhole);
        // Equal files could still share a mistake, so the bytes are also decoded and compared with
        // the pixels.
        const Decoded decoded = decode(fromTiles);
        EXPECT_EQ(decoded.bits, c.bits);
        expectSamePixels(decoded.pixels, whole);
    }
}

// The file of the tiles is the file of the same pixels as one surface, the palette included.
void expectFileOfTheWholeSurface(const gdi::TiledSurface& tiled,
                                 const std::vector<std::uint32_t>& preferred, int bits) {
    // The surface is read back after the drawing is finished, so the reference holds the final
    // pixels. Callers also give the expected depth, which shows whether a colour was missed or one
    // no longer present was counted.
    gdi::Surface whole(tiled.width(), tiled.height());
    tiled.read(whole.rect(), whole.row(0), std::size_t(whole.width()));
    Bytes fromTiles, fromWhole;
    ASSERT_TRUE(writeRowsBmp(tiled.rows(), into(fromTiles), preferred));
    ASSERT_TRUE(writeSurfaceBmp(whole, into(fromWhole), preferred));
    EXPECT_EQ(fromTiles, fromWhole);
    const Decoded decoded = decode(fromTiles);
    EXPECT_EQ(decoded.bits, bits);
    expectSamePixels(decoded.pixels, whole);
}

// Rows are read in bands: tiles that share bytes, in rows of several bands, on a picture with
// both colours and on a blank one whose foreground only the drawings give.
TEST(TiledSurfaceBmp, IsTheFileOfTheWholeSurfaceAcrossBandsOfRows) {
    // 93 pixels are not a multiple of 8 or of any tile size used here, so rows end inside a byte
    // and the last tile of a row is cut short.
    const std::uint32_t back = 0x00C0FFEE, fore = 0x00102030;
    auto stripes = std::make_shared<gdi::MonoBitmap>(gdi::MonoBitmap::blank(93, 211));
    for (std::int32_t y = 0; y < 211; ++y)
        for (std::int32_t x = 0; x < 93; ++x)
            stripes->setPixel(x, y, (x + 3 * y) % 11 < 4);
    auto blank = std::make_shared<gdi::MonoBitmap>(gdi::MonoBitmap::blank(93, 211));
    // The fixed seed, with plain remainders instead of a library distribution, gives the same
    // drawings on every platform and run.
    std::mt19937 random(17);
    for (const auto& picture : {stripes, blank}) {
        // Tiles of 5 and 7 pixels have edges inside bytes; tiles of 64 end on whole bytes.
        for (const std::int32_t tile : {5, 7, 64}) {
            SCOPED_TRACE(testing::Message() << "tile " << tile);
            gdi::TiledSurface tiled(picture, back, fore, tile);
            for (int i = 0; i < 12; ++i) {
                const gdi::IntPoint a{std::int32_t(random() % 93), std::int32_t(random() % 211)};
                const gdi::IntPoint b{std::int32_t(random() % 93), std::int32_t(random() % 211)};
                const auto shape = i % 3 == 0 ? gdi::Shape::FilledBox : gdi::Shape::Line;
                // Every fourth drawing uses the background, so foreground pixels can also be taken
                // away again. No third colour appears, which is why one bit is expected.
                tiled.drawShape(shape, a, b, {i % 4 == 3 ? back : fore});
            }
            expectFileOfTheWholeSurface(tiled, {back, fore}, 1);
            // The foreground of a blank picture found in the last band alone.
            gdi::TiledSurface late(blank, back, fore, tile);
            // The line covers rows 200 to 210 of 211. Stopping the search for colours early would
            // leave the foreground out of the palette.
            late.drawShape(gdi::Shape::Line, {90, 200}, {92, 210}, {fore});
            expectFileOfTheWholeSurface(late, {back, fore}, 1);
        }
    }
}

// What a save knows of a surface's colours without reading its pixels holds after every kind
// of drawing: pens that keep to the two colours, pens and fills that leave them (also when a
// later drawing takes the new colour away again).
TEST(TiledSurfaceBmp, KeepsEveryColourTheDrawingsGave) {
    const std::uint32_t white = 0x00FFFFFF, black = 0, third = 0x000000FF;
    const std::uint32_t yellow = 0x0000FFFF, blue = 0x00800000;
    using gdi::RasterOp;
    using gdi::Shape;
    const auto line = [](gdi::Pen pen) {
        // The pen is captured by value, because the returned function runs after this call's
        // parameter is gone.
        return [pen](gdi::TiledSurface& s) { s.drawShape(Shape::Line, {1, 1}, {40, 11}, pen); };
    };
    // NotXorPen gives the inverse of pixel xor pen. Black on white gives black and black on black
    // gives white, so two colours remain. A pen of 0x00800000 on 0x0000FFFF gives 0x007F0000, a
    // new colour, hence 4 bits.
    const struct {
        const char* name;
        std::uint32_t back, fore;
        std::function<void(gdi::TiledSurface&)> draw;
        int bits;
    } cases[] = {
        {"a rubber band of black on white", white, black,
         line({black, gdi::PenStyle::Solid, RasterOp::NotXorPen}), 1},
        {"a rubber band of other colours", yellow, blue,
         line({blue, gdi::PenStyle::Solid, RasterOp::NotXorPen}), 4},
        {"an inverted line of colours not each other's inverse", yellow, blue,
         line({0, gdi::PenStyle::Dotted, RasterOp::Not}), 4},
        {"a line in a third colour", white, black, line({third}), 4},
        {"a rubber band drawn and taken away", yellow, blue,
         [](gdi::TiledSurface& s) {
             const gdi::Pen band{blue, gdi::PenStyle::Solid, RasterOp::NotXorPen};
             s.drawShape(Shape::Box, {2, 2}, {30, 10}, band);
             // The same band a second time restores the pixels: 0x007F0000 with the pen 0x00800000
             // gives 0x0000FFFF again. The new colour is gone, and the file must be back to one
             // bit.
             s.drawShape(Shape::Box, {2, 2}, {30, 10}, band);
         },
         1},
        {"a third colour drawn over in the foreground", white, black,
         [](gdi::TiledSurface& s) {
             s.drawShape(Shape::FilledBox, {2, 2}, {30, 10}, {third});
             s.drawShape(Shape::FilledBox, {2, 2}, {30, 10}, {black});
         },
         1},
        {"a filled box replaced in a third colour", white, black,
         [](gdi::TiledSurface& s) {
             s.replaceFilledBox({3, 3}, {9, 9}, {20, 8}, {third});
         },
         4},
        {"a flood fill in a third colour", white, black,
         [](gdi::TiledSurface& s) {
             // The start point is inside the frame drawn below, whose black edge bounds the fill,
             // so the third colour appears only far down the picture.
             s.floodFill({20, 110}, black, third);
         },
         4},
        {"a flood fill in the foreground", white, black,
         [](gdi::TiledSurface& s) {
             s.floodFill({20, 110}, black, black);
         },
         1},
    };
    // Both colours in the first band of rows; a frame to fill further down, where a save that
    // trusted the colours it has seen would not look.
    auto picture = std::make_shared<gdi::MonoBitmap>(gdi::MonoBitmap::blank(45, 150));
    for (std::int32_t y = 0; y < 150; ++y) {
        for (std::int32_t x = 0; x < 45; ++x) {
            // A hollow rectangle from column 10 to 30 and row 100 to 120; the stripes are confined
            // to the first 13 rows.
            const bool frame = (x == 10 || x == 30 || y == 100 || y == 120) && x >= 10 && x <= 30 &&
                               y >= 100 && y <= 120;
            picture->setPixel(x, y, (y < 13 && x % 9 == 4) || frame);
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        gdi::TiledSurface tiled(picture, c.back, c.fore, 8);
        c.draw(tiled);
        expectFileOfTheWholeSurface(tiled, {c.back, c.fore}, c.bits);
    }
}

// Rows that are all picture come from a file holding the picture's rows, when it is laid out as
// the file to write; the file is the same either way.
TEST(TiledSurfaceBmp, RowsOfThePictureAloneAreCopiedFromAFileThatHoldsThem) {
    const std::uint32_t back = 0x00FFFFFF, fore = 0x00000000;
    auto picture = std::make_shared<gdi::MonoBitmap>(gdi::MonoBitmap::blank(45, 40));
    for (std::int32_t y = 0; y < 40; ++y)
        for (std::int32_t x = 0; x < 45; ++x)
            picture->setPixel(x, y, (x * 3 + y) % 5 == 0);
    Bytes mono;
    ASSERT_TRUE(writeMonoBmp(*picture, toPalette(ScreenColour{back}), toPalette(ScreenColour{fore}),
                             into(mono)));
    // The row bits are the same as in the first file but the two entries are swapped, so copying
    // these rows would exchange the colours.
    Bytes otherPalette;
    ASSERT_TRUE(writeMonoBmp(*picture, toPalette(ScreenColour{fore}), toPalette(ScreenColour{back}),
                             into(otherPalette)));
    gdi::TiledSurface tiled(picture, back, fore, 8);
    // Rows 17 to 20 lie within the tile row of 16 to 23, so one of the five tile rows is drawn on
    // and the other four are still pure picture.
    tiled.drawShape(gdi::Shape::Line, {3, 17}, {30, 20}, {fore}); // tile rows 2 of 5
    const struct {
        const char* name;
        const Bytes* file;
        std::uint64_t copied; // bytes
    } cases[] = {
        {"the picture's own file", &mono, std::uint64_t(40 - 8) * 8},
        {"a file of the other palette", &otherPalette, 0},
    };
    Bytes expected;
    // Written without a source file, this is the result that both cases must reproduce.
    ASSERT_TRUE(writeRowsBmp(tiled.rows(), into(expected), {back, fore}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint64_t copied = 0;
        Bytes written;
        // The first function reads a piece of the file into a buffer; the second passes a range
        // straight to the output.
        const RowsFile file{[&](std::uint64_t offset, std::size_t size, std::uint8_t* out) {
                                std::copy_n(c.file->begin() + std::ptrdiff_t(offset), size, out);
                                return true;
                            },
                            [&](std::uint64_t offset, std::uint64_t size) {
                                copied += size;
                                // Copied ranges go to the end of the same vector the sink fills,
                                // so copied and encoded rows must arrive in file order for the
                                // result to match.
                                written.insert(written.end(),
                                               c.file->begin() + std::ptrdiff_t(offset),
                                               c.file->begin() + std::ptrdiff_t(offset + size));
                                return true;
                            }};
        ASSERT_TRUE(writeRowsBmp(tiled.rows(), into(written), {back, fore}, &file));
        EXPECT_EQ(written, expected);
        // Equal bytes alone would not show which way the rows came; the count proves that copying
        // took place, or that it did not for the swapped palette.
        EXPECT_EQ(copied, c.copied);
    }
}

} // namespace
} // namespace tavo::picture
