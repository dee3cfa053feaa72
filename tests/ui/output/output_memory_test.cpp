// The save and copy commands on the largest picture, with the address space held short: what
// is drawn on is written out from its drawn tiles and from the bits of the one-bit picture,
// never through a 32-bit copy of the whole surface (3.8 GiB).
#include "tests/ui/main/memory_fixture.h"
#include "tests/ui/output/output_fixture.h"

#include <QImageReader>

#include <cstring>

namespace tavo::test {
namespace {

constexpr std::int32_t kWidth = 100000;
constexpr std::int32_t kHeight = 9999;
constexpr std::size_t kRowBytes = kWidth / 8; // a multiple of 4: no padding
constexpr std::int32_t kAcrossRow = 5000;     // a line across the picture
constexpr std::int32_t kDownColumn = 77777;   // a line down it

// A one-bit BMP's palette and rows, top row first.
struct MonoRows {
    std::string palette;
    std::vector<std::string> rows;
};

MonoRows readMonoRows(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string header(62, '\0');
    in.read(header.data(), 62);
    std::uint32_t offset = 0;
    std::memcpy(&offset, header.data() + 10, 4);
    MonoRows out{header.substr(54, 8), std::vector<std::string>(kHeight)};
    in.seekg(offset);
    for (std::int32_t y = kHeight - 1; y >= 0; --y) {
        out.rows[std::size_t(y)].resize(kRowBytes);
        in.read(out.rows[std::size_t(y)].data(), kRowBytes);
    }
    EXPECT_TRUE(in) << path << " is shorter than its rows";
    return out;
}

class OutputMemoryTest : public MemoryTest {
protected:
    // Rows of a pattern, so that every byte of the picture counts.
    void writeLargest(const std::string& path) override {
        std::string rows(kRowBytes * kHeight, '\0');
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i] = char((i * 13 + i / kRowBytes * 7) & 0xFF);
        }
        writeBytes(path, bidFile("999999999 Bit Image Data", rows));
    }

    // Edit mode with the line tool, and two lines in the picture's foreground colour.
    void drawLines() {
        action("PAINT")->trigger();
        action("MNULINE")->trigger();
        auto* surface = element<WorkSurface>("BUFFERPIC");
        const gdi::Pen fore{toScreen(surface->picture()->foreColour).value};
        PictureDocument& document = window->document();
        document.drawShape(gdi::Shape::Line, {0, kAcrossRow}, {kWidth - 1, kAcrossRow}, fore);
        document.drawShape(gdi::Shape::Line, {kDownColumn, 0}, {kDownColumn, kHeight - 1}, fore);
    }

    // The temporary picture's rows with the two lines drawn in.
    MonoRows expectedRows() {
        MonoRows rows = readMonoRows(window->values().tempPath());
        for (std::int32_t y = 0; y < kHeight; ++y) {
            std::string& row = rows.rows[std::size_t(y)];
            if (y == kAcrossRow) {
                row.assign(kRowBytes, char(0xFF));
            }
            row[kDownColumn / 8] = char(row[kDownColumn / 8] | (0x80 >> (kDownColumn % 8)));
        }
        return rows;
    }
};

TEST_F(OutputMemoryTest, ALineSaveWritesThePictureAndItsDrawingsRowByRow) {
    drawLines();
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ModalScript script({chooseName(QStringLiteral("DRAWN.BMP"))});
    EXPECT_FALSE(refusedForWantOfMemory("BMPSAVE"));
    std::filesystem::current_path(before);
    ASSERT_TRUE(script.finished());
    const MonoRows saved = readMonoRows(dir.file("DRAWN.BMP"));
    const MonoRows expected = expectedRows();
    EXPECT_EQ(saved.palette, expected.palette);
    for (std::int32_t y = 0; y < kHeight; ++y) {
        ASSERT_EQ(saved.rows[std::size_t(y)], expected.rows[std::size_t(y)]) << "row " << y;
    }
    EXPECT_EQ(std::filesystem::file_size(dir.file("DRAWN.BMP")),
              std::filesystem::file_size(window->values().tempPath()));
}

TEST_F(OutputMemoryTest, ALineCopyIsEncodedWhenAPasteAsksAndGivesTheDrawingsOrNothing) {
    drawLines();
    EXPECT_FALSE(refusedForWantOfMemory("BIDCOPY"));
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    QByteArray bmp;
    QByteArray png;
    holdAddressSpaceShort();
    bmp = offered->data(QStringLiteral("image/bmp"));
    png = offered->data(QStringLiteral("image/png"));
    putLimitBack();
    ASSERT_FALSE(bmp.isEmpty()) << "the encoding fits in the room left";
    const std::string copied = dir.file("COPIED.BMP");
    writeBytes(copied, bmp.toStdString());
    bmp.clear();
    const MonoRows pasted = readMonoRows(copied);
    const MonoRows expected = expectedRows();
    for (std::int32_t y = 0; y < kHeight; ++y) {
        ASSERT_EQ(pasted.rows[std::size_t(y)], expected.rows[std::size_t(y)]) << "row " << y;
    }
    ASSERT_FALSE(png.isEmpty());
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(0); // the picture is 125 MB at one bit a pixel
    const QImage image = QImage::fromData(png, "PNG");
    QImageReader::setAllocationLimit(limit);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    EXPECT_EQ(image.depth(), 1);
    for (const QPoint at : {QPoint(3, kAcrossRow), QPoint(kDownColumn, 17), QPoint(99999, 0)}) {
        const std::string& row = expected.rows[std::size_t(at.y())];
        const bool fore = (row[std::size_t(at.x() / 8)] >> (7 - at.x() % 8)) & 1;
        EXPECT_EQ(image.pixelIndex(at) == 1, fore) << at.x() << "," << at.y();
    }
    QGuiApplication::clipboard()->clear();
}

TEST_F(OutputMemoryTest, APasteWithoutRoomForTheEncodingGetsNothingAndTheCopyStays) {
    drawLines();
    action("BIDCOPY")->trigger();
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(offered, nullptr);
    // Far less than the 125 MB of the BMP; asked for from inside Qt, nothing may throw.
    holdAddressSpaceShort(rlim_t(48) << 20);
    const QByteArray bmp = offered->data(QStringLiteral("image/bmp"));
    putLimitBack();
    EXPECT_TRUE(bmp.isEmpty());
    EXPECT_EQ(QGuiApplication::clipboard()->mimeData(), offered);
    // With the memory back, the next paste gets the picture.
    EXPECT_EQ(offered->data(QStringLiteral("image/bmp")).size(),
              qsizetype(std::filesystem::file_size(window->values().tempPath())));
    QGuiApplication::clipboard()->clear();
}

} // namespace
} // namespace tavo::test
