/*
 * Writes BID files into a folder made for the test, converts them and compares the temporary BMP
 * with the bytes its layout demands. The fixture's SharedValues carry file names and palette
 * colours into the conversion and the picture's size out of it, and they last from one conversion
 * to the next within a test. Where a whole conversion is enough, convert writes the input and runs
 * it; other tests call acceptBidFile and writeTemporaryPicture as separate steps or set the input
 * path themselves. Refused input must leave both the previous picture and its size alone.
 */
#include "core/bid_convert.h"
#include "tests/support/convert_bid.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace tavo {
namespace {

using test::bidFile;
using test::readBytes;
using test::writeBytes;

std::uint32_t le32(const std::vector<unsigned char>& b, std::size_t at) {
    // The last byte is widened before the shift because 0x80 or more, moved up by 24, would not
    // fit an int. The caller must make sure that at + 3 lies inside the vector.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::uint32_t(b[at + 3]) << 24;
}
std::uint32_t le16(const std::vector<unsigned char>& b, std::size_t at) {
    return b[at] | b[at + 1] << 8;
}

// Rows whose every byte says which row and column it is, so misplaced bytes show.
std::string numberedRows(int rowBytes, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            // Row 2, column 3 holds 2 * 16 + 3 + 1 = 36. A row of up to 16 bytes shares no value
            // with the next one.
            rows += char(y * 16 + x + 1);
        }
    }
    return rows;
}

// Rows that each carry their own row number (low and high byte) between column numbers, so
// that a row from anywhere else in the picture shows.
std::string rowsCarryingTheirNumber(int rowBytes, int height) {
    std::string rows;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes; ++x) {
            // Row 300 is 0x12C, so it begins 2C 01 02 2C 01 05. One byte of row number would
            // repeat after 256 rows, and the pictures here reach 3000.
            rows += char(x % 3 == 0 ? y : x % 3 == 1 ? y >> 8 : x);
        }
    }
    return rows;
}

class ConvertTest : public ::testing::Test {
protected:
    test::TempDir dir;
    SharedValues values;
    void SetUp() override {
        values.TempFolder = dir.path() + "/";
        values.TempFileName = "~TV1234.TMP";
        values.BidFileName = dir.file("a.bid");
    }
    // Overwrites the BID file but keeps values, so a second call in a test meets the temporary
    // picture and the size that the first one left.
    ConvertOutcome convert(const std::string& bid) {
        writeBytes(values.BidFileName, bid);
        return test::ConvertBidFile(values);
    }
};

struct LayoutCase {
    const char* line;
    int rowBytes, height; // as stored in the BID file
    int width;            // after rounding
    // padded is the row length rounded up to a multiple of four, as BMP rows need: 3 becomes 4, 5
    // becomes 8 and 12 stays. One row of 5 bytes thus gives a file of 62 + 8 = 70.
    std::uint32_t padded, fileSize;
};

TEST_F(ConvertTest, WritesTheTemporaryBmpLayout) {
    const LayoutCase cases[] = {
        {"   24   3 Bit Image Data", 3, 3, 24, 4, 62 + 12},
        {"   63  40 Bit Image Data", 8, 40, 64, 8, 62 + 320},
        {"   64   2 Bit Image Data", 8, 2, 64, 8, 78},
        {"   96   2 Bit Image Data", 12, 2, 96, 12, 62 + 24},
        {"   40   1 Bit Image Data", 5, 1, 40, 8, 70},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        ASSERT_EQ(convert(bidFile(c.line, numberedRows(c.rowBytes, c.height))),
                  ConvertOutcome::Converted);
        EXPECT_EQ(values.PictureWidth, c.width);
        EXPECT_EQ(values.PictureHeight, c.height);
        const auto bmp = readBytes(values.tempPath());
        ASSERT_EQ(bmp.size(), c.fileSize);
        EXPECT_EQ(bmp[0], 'B');
        EXPECT_EQ(bmp[1], 'M');
        EXPECT_EQ(le32(bmp, 2), c.fileSize);
        EXPECT_EQ(le32(bmp, 6), 0u);
        // The pixels begin after a 14-byte file header, a 40-byte info header and two palette
        // entries of 4 bytes.
        EXPECT_EQ(le32(bmp, 10), 62u);
        EXPECT_EQ(le32(bmp, 14), 40u);
        EXPECT_EQ(le32(bmp, 18), std::uint32_t(c.width));
        EXPECT_EQ(le32(bmp, 22), std::uint32_t(c.height));
        EXPECT_EQ(le16(bmp, 26), 1u);
        EXPECT_EQ(le16(bmp, 28), 1u);
        EXPECT_EQ(le32(bmp, 30), 0u);
        EXPECT_EQ(le32(bmp, 34), c.padded * std::uint32_t(c.height));
        for (std::size_t at : {38, 42, 46, 50}) {
            EXPECT_EQ(le32(bmp, at), 0u) << at;
        }
        EXPECT_EQ(le32(bmp, 54), 0x00FFFFFFu); // bytes FF FF FF 00
        EXPECT_EQ(le32(bmp, 58), 0u);
        // BID row i (1 = top) lies at file size - P * i, followed by "K" fill bytes.
        for (int i = 1; i <= c.height; ++i) {
            // BMP rows run from the bottom up. With 3 rows of 4 bytes in a file of 74, row 1 lies
            // at 70 and row 3 at 62, right behind the palette.
            const std::size_t at = c.fileSize - c.padded * std::uint32_t(i);
            for (int x = 0; x < c.rowBytes; ++x) {
                // The mask follows the wrap of a char: row 40, column 7 is 39 * 16 + 8 = 632,
                // stored as 0x78.
                EXPECT_EQ(bmp[at + x], ((i - 1) * 16 + x + 1) & 0xFF) << "row " << i;
            }
            for (std::size_t x = c.rowBytes; x < c.padded; ++x) {
                EXPECT_EQ(bmp[at + x], 0x4B) << "row " << i;
            }
        }
    }
}

TEST_F(ConvertTest, KeptRowsAreThePictureReadBackAndTheFileStaysTheSame) {
    values.PaletteBackColor = PaletteColour{0x00123456};
    values.PaletteForeColor = PaletteColour{0x00654321};
    // Every fill length, and pictures in several chunks of the conversion: by their bytes,
    // and by their number of rows where the rows are short.
    const char* lines[] = {"   24   3 Bit Image Data", "   40   5 Bit Image Data",
                           "   48   2 Bit Image Data", "   64   7 Bit Image Data",
                           "   243000 Bit Image Data", " 80002500 Bit Image Data",
                           " 80081300 Bit Image Data", "99999 300 Bit Image Data"};
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        // The rows made below take their length and number from the header, so they match what the
        // conversion will read. Width and height have fixed columns, five and four characters: the
        // fifth line is 24 by 3000.
        const std::optional<BidLayout> layout = readBidHeader(line);
        ASSERT_TRUE(layout);
        const std::string rows = rowsCarryingTheirNumber(int(layout->rowBytes), layout->height);
        writeBytes(values.BidFileName, bidFile(line, rows));
        ASSERT_EQ(test::ConvertBidFile(values), ConvertOutcome::Converted);
        const auto written = readBytes(values.tempPath());
        picture::MonoPicture kept;
        // The same conversion in its two steps, this time also filling kept. The file must come
        // out byte for byte as before.
        const BidCheck check = acceptBidFile(values);
        ASSERT_EQ(check.outcome, ConvertOutcome::Accepted);
        ASSERT_EQ(writeTemporaryPicture(values, check.bid, &kept), ConvertOutcome::Converted);
        EXPECT_EQ(readBytes(values.tempPath()), written);
        picture::MonoPicture loaded;
        ASSERT_EQ(picture::loadMonoBmp(values.tempPath(), loaded), picture::LoadResult::Loaded);
        EXPECT_EQ(kept.bitmap.width, loaded.bitmap.width);
        EXPECT_EQ(kept.bitmap.height, loaded.bitmap.height);
        EXPECT_EQ(kept.bitmap.stride, loaded.bitmap.stride);
        EXPECT_TRUE(kept.bitmap.bits == loaded.bitmap.bits);
        EXPECT_EQ(kept.backColour, loaded.backColour);
        EXPECT_EQ(kept.foreColour, loaded.foreColour);
        for (std::int32_t y = 0; y < layout->height; ++y) {
            // kept counts its rows from the top, unlike the BMP, so row 0 is the first in the BID
            // file. Only rowBytes are compared, without the fill up to the stride.
            ASSERT_EQ(
                std::string(reinterpret_cast<const char*>(kept.bitmap.row(y)), layout->rowBytes),
                rows.substr(std::size_t(y) * layout->rowBytes, layout->rowBytes))
                << "row " << y;
        }
    }
}

TEST_F(ConvertTest, ReplacingTheTemporaryPictureLeavesNoOtherFileBehind) {
    writeBytes(values.tempPath(), ""); // reserved at start-up
    for (const char* rows : {"\x81", "\x42"}) {
        ASSERT_EQ(convert(bidFile("    8   1 Bit Image Data", rows)), ConvertOutcome::Converted);
        EXPECT_EQ(readBytes(values.tempPath())[62], std::uint8_t(rows[0]));
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, hence the sort. A working file left over from either
    // conversion would show as a third name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.bid", "~TV1234.TMP"}));
}

TEST_F(ConvertTest, PaletteComesFromTheSharedColours) {
    values.PaletteBackColor = PaletteColour{0x00123456};
    values.PaletteForeColor = PaletteColour{0x00FF0000}; // red in palette order
    ASSERT_EQ(convert(bidFile("    8   1 Bit Image Data", "\x81")), ConvertOutcome::Converted);
    const auto bmp = readBytes(values.tempPath());
    // Entries are stored low byte first, the back colour before the fore colour: 0x00FF0000
    // becomes 00 00 FF 00, which BMP reads as blue 0, green 0, red 255.
    EXPECT_EQ(std::vector<unsigned char>(bmp.begin() + 54, bmp.begin() + 62),
              (std::vector<unsigned char>{0x56, 0x34, 0x12, 0, 0, 0, 0xFF, 0}));
}

TEST_F(ConvertTest, PixelsAlwaysStartAtOffset32) {
    // The first line ends early here and runs on into the pixel bytes there.
    const std::string rows = "\xAA\x55\x0F\xF0\x01\x02\x03\x04";
    // 24 characters, the line end and six fillers make exactly 32 bytes. The second input reaches
    // the same 32 without a line end and must give the same BMP.
    const std::string early = std::string("   32   2 Bit Image Data\r\n") + "zzzzzz" + rows;
    ASSERT_EQ(convert(early), ConvertOutcome::Converted);
    const auto first = readBytes(values.tempPath());
    std::string noReturn = "   32   2 Bit Image Data";
    noReturn.resize(32, 'q');
    ASSERT_EQ(convert(noReturn + rows), ConvertOutcome::Converted);
    EXPECT_EQ(readBytes(values.tempPath()), first);
    // Rows of 32 pixels take 4 bytes and no fill, so the top row lies at 66 and the bottom one at
    // 62.
    EXPECT_EQ(first[66], 0xAA);
    EXPECT_EQ(first[62], 0x01);
}

TEST_F(ConvertTest, ASmallerPictureLeavesNoBytesOfTheLargerOne) {
    ASSERT_EQ(convert(bidFile("  640 480 Bit Image Data", std::string(80 * 480, '\xFF'))),
              ConvertOutcome::Converted);
    ASSERT_EQ(convert(bidFile("   64   2 Bit Image Data", std::string(16, '\x01'))),
              ConvertOutcome::Converted);
    // The first picture took 62 + 38400 bytes; writing over it without cutting it off would keep
    // that length instead of 62 + 16.
    EXPECT_EQ(readBytes(values.tempPath()).size(), 78u);
    EXPECT_EQ(values.PictureWidth, 64);
}

TEST_F(ConvertTest, TemporaryFileIsPrivateAndLinksAreNotFollowed) {
    const std::string victim = dir.file("victim");
    writeBytes(victim, "keep me");
    // The link stands where the temporary picture goes. A conversion that wrote through it would
    // overwrite victim, so a regular file must take its place.
    ASSERT_EQ(::symlink(victim.c_str(), values.tempPath().c_str()), 0);
    ASSERT_EQ(convert(bidFile("    8   1 Bit Image Data", "\x01")), ConvertOutcome::Converted);
    EXPECT_EQ(readBytes(victim), (std::vector<unsigned char>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
    struct stat info {};
    // lstat looks at the name itself; stat would follow a link and report its target as the
    // regular file.
    ASSERT_EQ(::lstat(values.tempPath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(ConvertTest, EmptyNameDoesNothing) {
    values.BidFileName.clear();
    EXPECT_EQ(acceptBidFile(values).outcome, ConvertOutcome::NoFile);
    EXPECT_EQ(test::ConvertBidFile(values), ConvertOutcome::NoFile);
}

struct RefusalCase {
    const char* name;
    std::string bid;
    ConvertOutcome outcome;
};

TEST_F(ConvertTest, RefusalsLeaveTheTemporaryPictureAsItWas) {
    ASSERT_EQ(convert(bidFile("   24   3 Bit Image Data", numberedRows(3, 3))),
              ConvertOutcome::Converted);
    const auto before = readBytes(values.tempPath());
    // A bad header is NotBidFile, while an empty file or missing pixel bytes are Unreadable. Three
    // rows of 3 bytes need 9, so 8 are one short.
    const RefusalCase cases[] = {
        {"not a BID file", "hello, world", ConvertOutcome::NotBidFile},
        {"signature one late", bidFile("   24    3 Bit Image Data", "xxxxxxxxx"),
         ConvertOutcome::NotBidFile},
        {"zero width", bidFile("    0   3 Bit Image Data", "xxx"), ConvertOutcome::NotBidFile},
        {"negative height", bidFile("   24  -3 Bit Image Data", "xxx"), ConvertOutcome::NotBidFile},
        {"one byte short", bidFile("   24   3 Bit Image Data", "12345678"),
         ConvertOutcome::Unreadable},
        {"header only", bidFile("   24   3 Bit Image Data", ""), ConvertOutcome::Unreadable},
        {"empty file", "", ConvertOutcome::Unreadable},
    };
    for (const auto& c : cases) {
        writeBytes(values.BidFileName, c.bid);
        // Refused before acceptance, where the busy period would begin.
        EXPECT_EQ(acceptBidFile(values).outcome, c.outcome) << c.name;
        EXPECT_EQ(test::ConvertBidFile(values), c.outcome) << c.name;
        EXPECT_EQ(readBytes(values.tempPath()), before) << c.name;
        EXPECT_EQ(values.PictureWidth, 24) << c.name;
        EXPECT_EQ(values.PictureHeight, 3) << c.name;
    }
    const std::string fifo = dir.file("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The paths are set directly, since convert would write to them. A plain open of a fifo
    // without a writer would block and /dev/zero never ends, so neither may be opened and read
    // like an ordinary file.
    for (const std::string& path :
         {dir.file("missing.bid"), dir.path(), fifo, std::string("/dev/zero")}) {
        values.BidFileName = path;
        EXPECT_EQ(test::ConvertBidFile(values), ConvertOutcome::Unreadable) << path;
        EXPECT_EQ(readBytes(values.tempPath()), before) << path;
    }
}

TEST_F(ConvertTest, UnwritableTemporaryFolderFailsAndKeepsTheSize) {
    values.TempFolder = dir.file("no-such-folder") + "/";
    // The BID file is good and only the output has nowhere to go. The width must still be 0, so
    // the size may not be stored before the picture is written.
    EXPECT_EQ(convert(bidFile("   24   3 Bit Image Data", numberedRows(3, 3))),
              ConvertOutcome::Unreadable);
    EXPECT_EQ(values.PictureWidth, 0);
}

} // namespace
} // namespace tavo
