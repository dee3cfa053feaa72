/*
 * Round trips made-up BID files through the converter and loadMonoBmp, then compares the loaded
 * bitmap with the rows that went in. The fixture's convert writes a BID file into the test's own
 * folder and gives the path of the temporary BMP, which a test loads as it is or after patching or
 * cutting its bytes. Damaged content has to give Malformed, while a path that cannot be read as a
 * file gives Unreadable.
 */
#include "platform/picture/mono_bmp.h"
#include "tests/support/convert_bid.h"

#include "core/bid_convert.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace tavo::picture {
namespace {

using test::bidFile;
using test::readBytes;
using test::writeBytes;

// Rows in which every byte differs, so a misplaced or flipped row shows.
std::string numberedRows(int rowBytes, int height) {
    // Row 1, byte 2 is 37 + 22 + 1 = 60. Values wrap at 256, and since 37 is odd a column repeats
    // only after 256 rows.
    std::string rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            rows += char((y * 37 + x * 11 + 1) & 0xFF);
        }
    }
    return rows;
}

class MonoBmpTest : public ::testing::Test {
protected:
    test::TempDir dir;
    SharedValues values;

    // Converts a BID file with our converter and returns the temporary picture's path.
    std::string convert(const std::string& line, const std::string& rows) {
        // The names are the same on each call, so load one picture before converting the next.
        // Palette colours must be in values before the call.
        values.TempFolder = dir.path() + "/";
        values.TempFileName = "~TV1.TMP";
        values.BidFileName = dir.file("a.bid");
        writeBytes(values.BidFileName, bidFile(line, rows));
        // EXPECT, because gtest's ASSERT macros need a function returning void.
        EXPECT_EQ(test::ConvertBidFile(values), ConvertOutcome::Converted);
        return values.tempPath();
    }
    // Compares picture bytes only, not what fills a row up to its stride. A failed ASSERT leaves
    // this helper, not the calling test.
    void expectRows(const MonoPicture& picture, const std::string& rows, int rowBytes) {
        for (int y = 0; y < picture.bitmap.height; ++y) {
            for (int x = 0; x < rowBytes; ++x) {
                ASSERT_EQ(picture.bitmap.row(y)[x],
                          std::uint8_t(rows[std::size_t(y * rowBytes + x)]))
                    << "row " << y << " byte " << x;
            }
        }
    }
    // Works on a copy, so each case differs from the good file in one byte. The index at must lie
    // inside the file.
    std::string corrupt(const std::string& path, std::size_t at, std::uint8_t byte) {
        std::vector<unsigned char> bytes = readBytes(path);
        bytes[at] = byte;
        const std::string bad = dir.file("bad.bmp");
        writeBytes(bad, std::string(bytes.begin(), bytes.end()));
        return bad;
    }
};

TEST_F(MonoBmpTest, LoadsTheTemporaryPictureTopRowFirst) {
    // The line starts with a width of five characters and a height of four, so "    82500" is 8
    // pixels by 2500 rows.
    struct Case {
        const char* line;
        int rowBytes, height;
    };
    // Row lengths with 0, 1, 2 and 3 fill bytes, and more rows than one batch of reads.
    const Case cases[] = {{"   64   3 Bit Image Data", 8, 3},
                          {"   24   5 Bit Image Data", 3, 5},
                          {"   16   2 Bit Image Data", 2, 2},
                          {"    82500 Bit Image Data", 1, 2500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string rows = numberedRows(c.rowBytes, c.height);
        MonoPicture picture;
        ASSERT_EQ(loadMonoBmp(convert(c.line, rows), picture), LoadResult::Loaded);
        EXPECT_EQ(picture.bitmap.width, c.rowBytes * 8);
        EXPECT_EQ(picture.bitmap.height, c.height);
        EXPECT_GE(picture.bitmap.stride, std::size_t(c.rowBytes));
        EXPECT_EQ(picture.bitmap.bits.size(), picture.bitmap.stride * std::size_t(c.height));
        expectRows(picture, rows, c.rowBytes);
    }
}

TEST_F(MonoBmpTest, TakesBothPaletteColours) {
    values.PaletteBackColor = PaletteColour{0x00123456};
    values.PaletteForeColor = PaletteColour{0x00ABCDEF};
    MonoPicture picture;
    // The literal becomes a string that ends at the first zero byte, so rows given this way cannot
    // contain one. 0x80 sets pixel 0 and 0x01 sets pixel 15, the highest bit being leftmost.
    ASSERT_EQ(loadMonoBmp(convert("   16   1 Bit Image Data", "\x80\x01"), picture),
              LoadResult::Loaded);
    EXPECT_EQ(picture.backColour, PaletteColour{0x00123456});
    EXPECT_EQ(picture.foreColour, PaletteColour{0x00ABCDEF});
    EXPECT_TRUE(picture.bitmap.pixel(0, 0));
    EXPECT_FALSE(picture.bitmap.pixel(1, 0));
    EXPECT_TRUE(picture.bitmap.pixel(15, 0));
}

TEST_F(MonoBmpTest, ReadsTopDownRowsInFileOrder) {
    const std::string rows = numberedRows(4, 3);
    const std::string path = convert("   32   3 Bit Image Data", rows);
    // A negative height says the rows are stored top row first: the file's first row is the
    // BID file's last, so the loaded picture is upside down.
    std::vector<unsigned char> bytes = readBytes(path);
    // Bytes 22 to 25 are the height, lowest byte first: -3 is 0xFFFFFFFD.
    bytes[22] = 0xFD; // -3
    bytes[23] = bytes[24] = bytes[25] = 0xFF;
    const std::string flipped = dir.file("top-down.bmp");
    writeBytes(flipped, std::string(bytes.begin(), bytes.end()));
    MonoPicture picture;
    ASSERT_EQ(loadMonoBmp(flipped, picture), LoadResult::Loaded);
    EXPECT_EQ(picture.bitmap.height, 3);
    // With 4 bytes a row, index 8 is the start of row 2.
    EXPECT_EQ(picture.bitmap.row(0)[0], std::uint8_t(rows[8]));
    EXPECT_EQ(picture.bitmap.row(2)[0], std::uint8_t(rows[0]));
}

TEST_F(MonoBmpTest, RefusesWhatIsNotAnUncompressedOneBitPicture) {
    const std::string path = convert("   64   4 Bit Image Data", numberedRows(8, 4));
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t byte;
    };
    // Offsets are those of the BMP headers. One byte is enough for each case: a height of 200 asks
    // for 1600 bytes of rows where the file has 32.
    const Case cases[] = {
        {"signature", 0, 'X'},    {"bits per pixel", 28, 8},
        {"compression", 30, 1},   {"planes", 26, 2},
        {"zero height", 22, 0},   {"zero width", 18, 0},
        {"colours used", 46, 3},  {"header size", 14, 12},
        {"pixel offset", 10, 20}, {"height past the end", 22, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MonoPicture picture;
        // A marker colour, to show that a refused load does not touch the caller's picture.
        picture.backColour = PaletteColour{7};
        EXPECT_EQ(loadMonoBmp(corrupt(path, c.at, c.byte), picture), LoadResult::Malformed);
        EXPECT_EQ(picture.backColour, PaletteColour{7}); // left as it was
        EXPECT_TRUE(picture.bitmap.bits.empty());
    }
}

TEST_F(MonoBmpTest, RefusesShortAndMissingFiles) {
    const std::string path = convert("   64   4 Bit Image Data", numberedRows(8, 4));
    std::vector<unsigned char> bytes = readBytes(path);
    MonoPicture picture;
    // Nothing, part of the headers, one byte less than the headers and two colours (14 + 40 + 8 =
    // 62), and all but the last byte.
    for (std::size_t keep : {std::size_t(0), std::size_t(20), std::size_t(61), bytes.size() - 1}) {
        SCOPED_TRACE(keep);
        const std::string cut = dir.file("cut.bmp");
        writeBytes(cut, std::string(bytes.begin(), bytes.begin() + std::ptrdiff_t(keep)));
        EXPECT_EQ(loadMonoBmp(cut, picture), LoadResult::Malformed);
    }
    EXPECT_EQ(loadMonoBmp(dir.file("none.bmp"), picture), LoadResult::Unreadable);
    EXPECT_EQ(loadMonoBmp(dir.path(), picture), LoadResult::Unreadable);
}

} // namespace
} // namespace tavo::picture
