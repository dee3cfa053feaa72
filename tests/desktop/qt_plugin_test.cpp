// The "bid" image format plugin as any Qt program meets it: through QImageReader.
#include "tests/support/temp_dir.h"

#include <QImage>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

// A BID file of the given size with random pixels (the first line of its header as the
// format describes it, "K" bytes after it up to 32).
std::string randomBid(int width, int height, unsigned seed) {
    char line[32];
    std::snprintf(line, sizeof line, "%5d%4d Bit Image Data\r\n", width, height);
    std::string bytes(line);
    bytes.resize(32, 'K');
    std::mt19937 random(seed);
    const int rowBytes = (width + 7) / 8;
    for (int i = 0; i < rowBytes * height; ++i) {
        bytes += char(random() & 0xFF);
    }
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The picture bidtobmp makes of a BID file, in 32-bit colour.
QImage bidtobmpPicture(const std::string& bid, const std::string& bmp) {
    const int status = QProcess::execute(
        QStringLiteral(TAVO_BIDTOBMP),
        {QStringLiteral("-o"), QString::fromStdString(bmp), QString::fromStdString(bid)});
    EXPECT_EQ(status, 0);
    return QImage(QString::fromStdString(bmp)).convertToFormat(QImage::Format_RGB32);
}

class QtPlugin : public ::testing::Test {
protected:
    tavo::test::TempDir dir;
};

TEST_F(QtPlugin, ReadsEveryPixelAsBidtobmpWritesIt) {
    // Widths that fill whole bytes and whole 4-byte rows, and ones that do not.
    const std::pair<int, int> sizes[] = {{64, 40}, {63, 5}, {8, 1}, {504, 300}, {17, 3}};
    unsigned seed = 1;
    for (const auto& [width, height] : sizes) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::string bid = dir.file("PIC" + std::to_string(seed)); // no extension
        writeFile(bid, randomBid(width, height, seed++));
        const QImage expected = bidtobmpPicture(bid, bid + ".bmp");

        QImageReader reader(QString::fromStdString(bid));
        EXPECT_EQ(reader.format(), "bid");
        EXPECT_EQ(reader.size(), expected.size());
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(image.format(), QImage::Format_Mono);
        EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), expected);
    }
}

TEST_F(QtPlugin, AScaledReadReducesAsTheViewerDoes) {
    // One dark pixel in a large white picture stays dark in the small one.
    const int width = 2000, height = 1000;
    std::string bid = randomBid(width, height, 0);
    std::fill(bid.begin() + 32, bid.end(), '\0');
    bid[32 + 700 * (width / 8) + 1234 / 8] = char(0x80 >> (1234 % 8));
    writeFile(dir.file("BIG.BID"), bid);
    QImageReader reader(QString::fromStdString(dir.file("BIG.BID")));
    reader.setScaledSize(QSize(200, 100));
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(200, 100));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            dark += image.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    EXPECT_EQ(dark, 1);
    EXPECT_EQ(image.pixel(123, 70), qRgb(0, 0, 0));
}

TEST_F(QtPlugin, RefusesWhatIsNotAWholeBidPicture) {
    const std::string whole = randomBid(64, 40, 7);
    const std::pair<const char*, std::string> files[] = {
        {"text", "not a picture at all\r\n"},
        {"cut short", whole.substr(0, whole.size() - 1)},
        {"header only", whole.substr(0, 32)},
        {"empty", ""},
    };
    for (const auto& [what, bytes] : files) {
        writeFile(dir.file("X.BID"), bytes);
        QImageReader reader(QString::fromStdString(dir.file("X.BID")), "bid");
        EXPECT_TRUE(reader.read().isNull()) << what;
    }
}

} // namespace
