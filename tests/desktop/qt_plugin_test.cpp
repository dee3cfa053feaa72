// The "bid" image format plugin as any Qt program meets it: through QImageReader.
#include "tests/support/temp_dir.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The header of a BID file of the given size: the first line as the format describes it,
// "K" bytes after it up to 32.
std::string bidHeader(int width, int height) {
    // The text takes 5 + 4 + 17 = 26 characters for sizes within the field widths, so six "K"
    // bytes follow it.
    char line[32];
    std::snprintf(line, sizeof line, "%5d%4d Bit Image Data\r\n", width, height);
    std::string bytes(line);
    bytes.resize(32, 'K');
    return bytes;
}

// A BID file of the given size with random pixels.
std::string randomBid(int width, int height, unsigned seed) {
    std::string bytes = bidHeader(width, height);
    std::mt19937 random(seed);
    // Rows are rounded up to whole bytes. At width 63 the last bit of each row is random too,
    // though it belongs to no pixel.
    const int rowBytes = (width + 7) / 8;
    for (int i = 0; i < rowBytes * height; ++i) {
        bytes += char(random() & 0xFF);
    }
    return bytes;
}

void writeFile(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // a reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
}

// The picture bidtobmp makes of a BID file, in 32-bit colour.
QImage bidtobmpPicture(const std::string& bid, const std::string& bmp) {
    const int status = QProcess::execute(
        QStringLiteral(TAVO_BIDTOBMP),
        {QStringLiteral("-o"), QString::fromStdString(bmp), QString::fromStdString(bid)});
    EXPECT_EQ(status, 0);
    // One common format lets the images be compared by colour, whatever palette or depth each came
    // with.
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
        // With neither an extension nor a format name to go by, this answer has to come from the
        // file's content.
        EXPECT_EQ(reader.format(), "bid");
        EXPECT_EQ(reader.size(), expected.size());
        // The format and size were asked for first, so this read also relies on those questions
        // leaving the header unread.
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
    // Only the header of the random file is kept; zero bits are white.
    std::fill(bid.begin() + 32, bid.end(), '\0');
    // Pixel (1234, 700): rows are 2000 / 8 = 250 bytes, 1234 / 8 is byte 154 of the row, and 1234
    // % 8 = 2 gives the mask 0x80 >> 2 = 0x20, as the leftmost pixel is the highest bit.
    bid[32 + 700 * (width / 8) + 1234 / 8] = char(0x80 >> (1234 % 8));
    writeFile(dir.file("BIG.BID"), bid);
    QImageReader reader(QString::fromStdString(dir.file("BIG.BID")));
    reader.setScaledSize(QSize(200, 100));
    const QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(image.size(), QSize(200, 100));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Anything but pure white counts, so a mixed colour in a neighbouring pixel would be
            // noticed too.
            dark += image.pixel(x, y) != qRgb(255, 255, 255);
        }
    }
    EXPECT_EQ(dark, 1);
    // Each target pixel covers 10 x 10 source pixels, so (1234, 700) lands in (123, 70). It must
    // be fully black, not a blend with the 99 white pixels around it.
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
        // Naming the format makes the plugin accept without looking at the content, so the refusal
        // has to come from the handler's read.
        QImageReader reader(QString::fromStdString(dir.file("X.BID")), "bid");
        EXPECT_TRUE(reader.read().isNull()) << what;
    }
}

// A file of 40 bytes whose header claims the largest picture a header can describe.
std::string claimOfTheLargest() {
    return bidHeader(99999, 9999) + std::string(8, '\0');
}

TEST_F(QtPlugin, HonoursTheAllocationLimit) {
    // Qt counts 4 bytes a pixel whatever the format: 16 MiB for the whole picture.
    writeFile(dir.file("WIDE.BID"), randomBid(2048, 2048, 3));
    // At 4 bytes a pixel, 2000 x 2000 counts as about 15.3 MiB and 1000 x 1000 as about 3.8 MiB,
    // on either side of the 8 MiB limit.
    const struct {
        const char* what;
        QSize scaled;
        int limitMiB;
        bool read;
    } cases[] = {
        {"natural size over the limit", {}, 8, false},
        {"natural size under it", {}, 32, true},
        {"reduced over it", {2000, 2000}, 8, false},
        {"reduced under it", {1000, 1000}, 8, true},
    };
    // The limit is shared by the whole process, so it is put back after the loop. The checks
    // inside are EXPECT, which does not leave the test early.
    const int before = QImageReader::allocationLimit();
    for (const auto& c : cases) {
        QImageReader::setAllocationLimit(c.limitMiB);
        QImageReader reader(QString::fromStdString(dir.file("WIDE.BID")));
        // A default QSize is invalid and stands for natural size here.
        if (c.scaled.isValid()) {
            reader.setScaledSize(c.scaled);
        }
        EXPECT_EQ(!reader.read().isNull(), c.read) << c.what;
    }
    QImageReader::setAllocationLimit(before);
}

TEST_F(QtPlugin, ReadsFromAPipeOnlyWhatIsThere) {
    const std::string whole = randomBid(64, 40, 5);
    writeFile(dir.file("PIPE.BID"), whole);
    const QImage expected = QImage(QString::fromStdString(dir.file("PIPE.BID")), "bid");
    ASSERT_FALSE(expected.isNull());
    for (const std::string& bytes :
         {whole, whole.substr(0, whole.size() - 1), claimOfTheLargest()}) {
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        // At most 352 bytes go in, which the pipe holds with nobody reading yet. Closing the write
        // end next lets the reader meet the end of the data instead of waiting for more.
        ASSERT_EQ(::write(ends[1], bytes.data(), bytes.size()), ssize_t(bytes.size()));
        ::close(ends[1]);
        QFile pipe;
        ASSERT_TRUE(pipe.open(ends[0], QIODevice::ReadOnly, QFile::AutoCloseHandle));
        // Makes sure the read takes the branch of readPicture that gathers rows before allocating.
        ASSERT_TRUE(pipe.isSequential());
        const QImage image = QImageReader(&pipe, "bid").read();
        // Only the whole picture may give an image; the other two inputs must give a null one, not
        // a partly filled one.
        EXPECT_EQ(image, bytes == whole ? expected : QImage()) << bytes.size() << " bytes";
    }
}

// Peak address space of this process, in kB.
long peakKb() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmPeak:") {
            long kb = 0;
            status >> kb;
            return kb;
        }
    }
    return 0;
}

// The work is done in a forked child, so that the address space limit does not bind the test
// program itself. The child reports through its exit status, since its gtest results would not
// reach the parent.
TEST_F(QtPlugin, RefusesAClaimOfTheLargestPictureAtTheCostOfATinyOne) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
#endif
    writeFile(dir.file("CLAIM.BID"), claimOfTheLargest());
    writeFile(dir.file("TINY.BID"), randomBid(8, 1, 1));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // 256 << 20 is 256 MiB, set as both the soft and the hard limit.
        const rlimit limit{256 << 20, 256 << 20};
        ::setrlimit(RLIMIT_AS, &limit);
        int failed = 0;
        for (const QSize scaled : {QSize(), QSize(128, 128)}) {
            // The reader's error, nothing when the picture was read.
            const auto readOne = [&](const char* name) -> std::optional<int> {
                QImageReader reader(QString::fromStdString(dir.file(name)));
                reader.setScaledSize(scaled);
                if (!reader.read().isNull()) {
                    return std::nullopt;
                }
                return int(reader.error());
            };
            // The tiny picture is read first, so that what any read costs, such as loading the
            // plugin, is already in the baseline.
            const bool tinyRead = !readOne("TINY.BID");
            const long baseline = peakKb();
            // A claim that was read after all becomes -1, which is no reader error and so fails
            // the check below.
            const int error = readOne("CLAIM.BID").value_or(-1);
            const long peak = peakKb();
            std::fprintf(stderr,
                         "scaled %d: tiny read %d, claim error %d, peak %ld kB beside %ld\n",
                         scaled.width(), tinyRead, error, peak, baseline);
            // The peak may grow by 16 MiB. The claimed rows alone would take about 122000 kB, so
            // allocating for them would show. A failure in either round is kept.
            failed |=
                !tinyRead || error != QImageReader::InvalidDataError || peak > baseline + 16 * 1024;
        }
        // _exit does not flush stdio, hence the explicit flush. It also runs no destructors, so
        // the child leaves the temporary folder to the parent.
        std::fflush(stderr);
        ::_exit(failed);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal fails here as well, not only one that reports a failure.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "see the child's lines above";
}

} // namespace
