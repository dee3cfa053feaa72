/*
 * Checks the data the program puts on the clipboard, built either from a one-bit picture or from a
 * colour surface. The first test decodes the PNG and BMP bytes straight from the data object and
 * compares every pixel, without touching the clipboard. The second passes such an object to the
 * system clipboard and looks for both formats there.
 */
#include "platform/clipboard/picture_mime_data.h"
#include "tests/ui/output/output_fixture.h"

namespace tavo::test {
namespace {

// The formula must stay the same as the one behind expectedMono. Callers use a width of 21 as well
// as 8, so rows that end within a byte are covered too.
std::shared_ptr<picture::MonoPicture> monoPicture(int width, int height) {
    auto mono = std::make_shared<picture::MonoPicture>();
    mono->bitmap = gdi::MonoBitmap::blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            mono->bitmap.setPixel(x, y, (x * 3 + y) % 5 == 0);
        }
    }
    mono->backColour = PaletteColour{0x00FFEEDD}; // palette order: red FF, green EE, blue DD
    mono->foreColour = PaletteColour{0x00102030};
    return mono;
}

TEST(PictureMimeData, OffersPngAndBmpWithExactlyThePicturesPixels) {
    const auto mono = monoPicture(21, 9);
    const gdi::Surface expectedMono = patternPixels(
        21, 9, [](int x, int y) { return (x * 3 + y) % 5 == 0; }, 0xFFEEDD, 0x102030);
    // The surfaces are in screen order (red low).
    gdi::Surface twoColours(13, 4, 0x00DDEEFF);
    // Red is the low byte here, so 0x00302010 is the 0x102030 of the expected pixels. The pixel is
    // the last of the last row, where a row cut short would show.
    twoColours.setPixel(12, 3, 0x00302010);
    gdi::Surface threeColours = twoColours;
    // A third colour no longer fits one bit per pixel, which is why this case expects a PNG of
    // depth 8.
    threeColours.setPixel(0, 0, 0x000000FF);

    const struct {
        const char* name;
        std::shared_ptr<clipboard::PictureMimeData> data;
        gdi::Surface expected;
        int pngDepth;
    } cases[] = {
        {"one-bit picture", std::make_shared<clipboard::PictureMimeData>(mono), expectedMono, 1},
        {"two-colour surface",
         std::make_shared<clipboard::PictureMimeData>(twoColours, std::vector<std::uint32_t>{}),
         patternPixels(
             13, 4, [](int x, int y) { return x == 12 && y == 3; }, 0xFFEEDD, 0x102030),
         1},
        {"three-colour surface",
         std::make_shared<clipboard::PictureMimeData>(threeColours, std::vector<std::uint32_t>{}),
         [] {
             gdi::Surface s = patternPixels(
                 13, 4, [](int x, int y) { return x == 12 && y == 3; }, 0xFFEEDD, 0x102030);
             s.setPixel(0, 0, 0xFF0000);
             return s;
         }(),
         8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.data->formats(), QStringList({"image/png", "image/bmp"}));
        EXPECT_FALSE(c.data->hasFormat(QStringLiteral("application/x-qt-image")));
        const QImage png = QImage::fromData(c.data->data(QStringLiteral("image/png")), "PNG");
        EXPECT_EQ(png.depth(), c.pngDepth);
        EXPECT_TRUE(samePixels(imagePixels(png), c.expected));
        const QImage bmp = QImage::fromData(c.data->data(QStringLiteral("image/bmp")), "BMP");
        EXPECT_TRUE(samePixels(imagePixels(bmp), c.expected));
        // Asking for a format that is not offered gives empty data.
        EXPECT_TRUE(c.data->data(QStringLiteral("text/plain")).isEmpty());
    }
}

TEST(PictureMimeData, TheSystemClipboardOffersBothFormats) {
    // Ownership moves to the clipboard with the unique_ptr, so the test keeps no pointer of its
    // own.
    clipboard::putOnClipboard(std::make_unique<clipboard::PictureMimeData>(monoPicture(8, 2)));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/png")));
    EXPECT_TRUE(data->hasFormat(QStringLiteral("image/bmp")));
    // The clipboard is shared by the whole process, so the picture is not left for later tests.
    QGuiApplication::clipboard()->clear();
}

} // namespace
} // namespace tavo::test
