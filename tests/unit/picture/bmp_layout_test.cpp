#include "platform/picture/bmp_layout.h"

#include <gtest/gtest.h>

#include <limits>

namespace tavo::picture {
namespace {

TEST(BmpLayout, RowsArePaddedToFourBytesAtEveryDepth) {
    struct Case {
        std::int32_t width;
        int bits;
        std::uint32_t rowBytes;
    };
    for (const Case c :
         {Case{1, 1, 4}, Case{32, 1, 4}, Case{33, 1, 8}, Case{8, 4, 4}, Case{9, 4, 8},
          Case{5, 8, 8}, Case{1, 24, 4}, Case{4, 24, 12}, Case{5, 24, 16}}) {
        SCOPED_TRACE(testing::Message() << c.width << " pixels of " << c.bits << " bits");
        const auto shape = bmpShape(c.width, 3, c.bits, 0, 0);
        ASSERT_TRUE(shape.has_value());
        EXPECT_EQ(shape->rowBytes, c.rowBytes);
        EXPECT_EQ(shape->imageSize, 3 * c.rowBytes);
        EXPECT_EQ(shape->fileSize, 54 + 3 * c.rowBytes);
    }
}

TEST(BmpLayout, TheFileSizeMustFitItsField) {
    EXPECT_FALSE(bmpShape(0, 1, 1, 2, 0).has_value());
    EXPECT_FALSE(bmpShape(1, 0, 1, 2, 0).has_value());
    EXPECT_FALSE(bmpShape(-8, 1, 1, 2, 0).has_value());
    // 8-bit rows of 4 bytes: the largest height whose file size still fits 32 bits, and one more.
    const std::uint64_t largest = (std::numeric_limits<std::uint32_t>::max() - 54 - 8) / 4;
    const auto fits = bmpShape(4, std::int32_t(largest), 8, 2, 2);
    ASSERT_TRUE(fits.has_value());
    EXPECT_EQ(fits->fileSize, 62 + 4 * largest);
    EXPECT_FALSE(bmpShape(4, std::int32_t(largest + 1), 8, 2, 2).has_value());
}

TEST(BmpLayout, AOneBitHeaderHasItsPaletteAt54And58) {
    const auto shape = bmpShape(17, 2, 1, 2, 0);
    ASSERT_TRUE(shape.has_value());
    const auto bytes = monoBmpHeader(*shape, PaletteColour{0x00A1B2C3}, PaletteColour{0x00010203});
    // clang-format off
    const std::uint8_t expected[kMonoBmpHeaderSize] = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, // file size, offset of the rows
        40, 0, 0, 0, 17, 0, 0, 0, 2, 0, 0, 0,           // header size, width, height
        1, 0, 1, 0, 0, 0, 0, 0, 8, 0, 0, 0,             // planes, bits, compression, image size
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, // resolutions, colours used, important
        0xC3, 0xB2, 0xA1, 0, 3, 2, 1, 0};               // palette: blue, green, red, 0
    // clang-format on
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
              std::vector<std::uint8_t>(std::begin(expected), std::end(expected)));
    EXPECT_EQ(readLe32(bytes.data() + kPaletteBackOffset), 0x00A1B2C3u);
    EXPECT_EQ(readLe16(bytes.data() + 28), 1u);
}

} // namespace
} // namespace tavo::picture
