/*
 * Pins down how the 32 header bytes of a BID file become a picture layout. The tests climb from
 * the parts to the whole: headerNumber reads one number field, firstLine cuts the text at a
 * carriage return, readBidHeader turns the header into a size, and layoutFor derives the BMP row
 * and file sizes. Refusal is an empty optional at the number, header and layout steps, and the
 * tables put accepted and refused inputs side by side.
 */
#include "core/bid_header.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

namespace tavo {
namespace {

// An empty value means the number doesn't fit 32 bits. Text without digits is not an error here
// but gives 0, which the header reader then refuses as a size.
struct NumberCase {
    const char* text;
    std::optional<std::int32_t> value;
};

TEST(HeaderNumber, FollowsTheNumericRule) {
    // Blanks, tabs and line feeds are skipped even between digits, and reading stops at the first
    // character that can't continue the number: "1.2.3" is read as 1.2 and gives 1. Exact halves
    // go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, while 2.51 gives 3.
    const NumberCase cases[] = {
        {"640", 640},
        {"  640", 640},
        {"6 4 0", 640},
        {"\t64\n0", 640},
        {"+12", 12},
        {"-12", -12},
        {" - 12", -12},
        {"1.5", 2},
        {"2.5", 2},
        {"3.5", 4},
        {"-2.5", -2},
        {"2.49", 2},
        {"2.51", 3},
        {".5", 0},
        {"0.51", 1},
        {"", 0},
        {"abc", 0},
        {"-", 0},
        {".", 0},
        {"12x34", 12},
        {"1e3", 1},
        {"&H10", 0},
        {"12-3", 12},
        {"1.2.3", 1},
        {"4294967296", std::nullopt},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(headerNumber(c.text), c.value) << '"' << c.text << '"';
    }
}

TEST(FirstLine, EndsAtTheFirstCarriageReturn) {
    // The carriage return itself is dropped. A line feed doesn't end the line, and text without a
    // return comes back whole.
    EXPECT_EQ(firstLine("abc\rdef\r"), "abc");
    EXPECT_EQ(firstLine("abc\ndef"), "abc\ndef");
    EXPECT_EQ(firstLine("\r"), "");
    EXPECT_EQ(firstLine("no return"), "no return");
}

// A 32-byte header whose bytes after the first line are whatever the case needs.
std::string header(const std::string& line, char fill = '\r') {
    std::string bytes = line;
    // The default fill ends the line right after the text. A line longer than 32 characters would
    // be cut.
    bytes.resize(32, fill);
    return bytes;
}

// An empty size means that the header must be refused.
struct HeaderCase {
    const char* name;
    std::string bytes;
    std::optional<std::pair<int, int>> size; // width after rounding, height
};

TEST(ReadBidHeader, AcceptsAndRefusesHeaders) {
    // Characters 1-5 are the width, 6-9 the height and 10-24 the signature with its leading blank.
    // Thus "1 2 8 3 2" splits into "1 2 8" and " 3 2", giving 128 by 32, and "  640-480" has the
    // height -480. A return before character 24 cuts the signature off, so the header is refused.
    const HeaderCase cases[] = {
        {"plain", header("  640 480 Bit Image Data"), {{640, 480}}},
        {"letter stops the width", header("640x  480 Bit Image Data"), {{640, 480}}},
        {"width is characters 1-5 only", header("  640 480 Bit Image Data"), {{640, 480}}},
        {"width rounded up", header("   63  40 Bit Image Data"), {{64, 40}}},
        {"width 1", header("    1   1 Bit Image Data"), {{8, 1}}},
        {"blanks inside numbers", header("1 2 8 3 2 Bit Image Data"), {{128, 32}}},
        {"line feed skipped", header("  64\n  40 Bit Image Data"), {{64, 40}}},
        {"fraction rounds half to even", header("  8.5 2.5 Bit Image Data"), {{8, 2}}},
        {"largest", header("999999999 Bit Image Data"), {{100000, 9999}}},
        {"no CR at all", header("  640 480 Bit Image Data", 'x'), {{640, 480}}},
        {"CR right after signature", header("  640 480 Bit Image Data\r", 'x'), {{640, 480}}},
        {"bytes 24-31 ignored", header("  640 480 Bit Image DataJUNKJUNK", '\0'), {{640, 480}}},
        {"signature one late", header("  640  480 Bit Image Data"), std::nullopt},
        {"signature one early", header("  640 48 Bit Image Data"), std::nullopt},
        {"signature case", header("  640 480 bit image data"), std::nullopt},
        {"CR inside signature", header("  640 480 Bit Image\rData"), std::nullopt},
        {"CR before the signature", header("  640\r480 Bit Image Data"), std::nullopt},
        {"line of 23 characters", header("  640 480 Bit Image Dat"), std::nullopt},
        {"short file", std::string("  640 480 Bit Image Dat"), std::nullopt},
        {"empty", std::string(), std::nullopt},
        {"zero width", header("    0 480 Bit Image Data"), std::nullopt},
        {"zero height", header("  640   0 Bit Image Data"), std::nullopt},
        {"negative width", header(" -640 480 Bit Image Data"), std::nullopt},
        {"negative height", header("  640-480 Bit Image Data"), std::nullopt},
        {"no digits", header("  abc def Bit Image Data"), std::nullopt},
    };
    for (const auto& c : cases) {
        const auto layout = readBidHeader(c.bytes);
        // Fatal, because the size of a refusal case is empty and must not be dereferenced below.
        ASSERT_EQ(layout.has_value(), c.size.has_value()) << c.name;
        if (layout) {
            EXPECT_EQ(layout->width, c.size->first) << c.name;
            EXPECT_EQ(layout->height, c.size->second) << c.name;
        }
    }
}

struct LayoutCase {
    int width, height;
    std::uint32_t rowBytes, fill, padded, fileSize;
};

TEST(LayoutFor, RowLengthFillAndFileSize) {
    // Width 63 rounds up to 64, or 8 bytes, with no fill; 40 has 5 bytes and needs 3 more. The
    // largest header size gives 62 + 12500 * 9999 = 124987562 bytes, well within 32 bits.
    const LayoutCase cases[] = {
        {24, 5, 3, 1, 4, 62 + 4 * 5},
        {63, 40, 8, 0, 8, 62 + 8 * 40},
        {64, 2, 8, 0, 8, 78},
        {96, 3, 12, 0, 12, 62 + 36},
        {8, 1, 1, 3, 4, 66},
        {40, 1, 5, 3, 8, 70},
        {100000, 9999, 12500, 0, 12500, 62 + 12500 * 9999},
    };
    for (const auto& c : cases) {
        const auto layout = layoutFor(c.width, c.height);
        ASSERT_TRUE(layout) << c.width;
        EXPECT_EQ(layout->rowBytes, c.rowBytes) << c.width;
        EXPECT_EQ(layout->fillBytes, c.fill) << c.width;
        EXPECT_EQ(layout->paddedRow, c.padded) << c.width;
        EXPECT_EQ(layout->fileSize, c.fileSize) << c.width;
        // The image size counts the fill bytes but not the 62 bytes of headers and palette.
        EXPECT_EQ(layout->imageSize, c.fileSize - 62) << c.width;
    }
}

TEST(LayoutFor, RefusesSizesThatDoNotFitTheBmpFields) {
    EXPECT_FALSE(layoutFor(2147483647, 1)); // rounding up overflows the width
    // A row takes 2^27 bytes, and 64 of them make 2^33.
    EXPECT_FALSE(layoutFor(1 << 30, 64));   // file size beyond the 32-bit field
    EXPECT_FALSE(layoutFor(8, 0));
    EXPECT_FALSE(layoutFor(-8, 5));
}

} // namespace
} // namespace tavo
