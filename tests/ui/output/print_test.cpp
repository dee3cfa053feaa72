#include "platform/print/mono_print.h"
#include "tests/support/temp_dir.h"
#include "tests/ui/output/pdf_pages.h"

#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>

#include <gtest/gtest.h>

#include <climits>
#include <new>

namespace tavo::test {
namespace {

TEST(PageTarget, ScreenSizeFromTheCornerOrScaledDownInProportion) {
    const struct {
        QSize element;
        QSizeF printable;
        QRectF target;
    } cases[] = {
        {{640, 400}, {9000, 13000}, {0, 0, 8000, 5000}},  // 96 dpi on 1200: 12.5 dots a pixel
        {{2000, 200}, {9000, 13000}, {0, 0, 9000, 900}},  // wider than the page
        {{100, 4000}, {9000, 13000}, {0, 0, 325, 13000}}, // taller than the page
        {{0, 10}, {9000, 13000}, {}},
        {{10, 10}, {0, 0}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(print::pageTarget(c.element, 1200, c.printable), c.target) << c.element.width();
    }
}

bool pattern(int x, int y) {
    return (x * 7 + y * 3) % 5 < 2 || x == y;
}

print::MonoElement patternElement(int width, int height, QRgb back, QRgb fore) {
    print::MonoElement element{width, height, back, fore, {}};
    element.rows = [width](std::int32_t top, std::int32_t count, std::uint8_t* out,
                           std::size_t stride) {
        for (int y = 0; y < count; ++y) {
            std::uint8_t* row = out + std::size_t(y) * stride;
            std::fill(row, row + stride, 0);
            for (int x = 0; x < width; ++x) {
                if (pattern(x, top + y)) {
                    row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
                }
            }
        }
    };
    return element;
}

class PrintMonoTest : public ::testing::Test {
protected:
    QString pdf(int number = 0) const {
        return QString::fromStdString(dir.file("page" + std::to_string(number) + ".pdf"));
    }
    std::unique_ptr<QPrinter> printer(int number = 0) const {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdf(number));
        printer->setPageSize(QPageSize(QPageSize::Letter)); // whole inches: whole pixels at 96 dpi
        printer->setPageMargins(QMarginsF(0.5, 0.5, 0.5, 0.5), QPageLayout::Inch);
        return printer;
    }
    // Whether image holds the pattern with the foreground in black, pixel for pixel.
    static int wrongPixels(const QImage& image, int width, int height, int left = 0, int top = 0,
                           bool foreBlack = true) {
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const bool black = qGray(image.pixel(left + x, top + y)) < 128;
                wrong += black != (pattern(x, y) == foreBlack);
            }
        }
        return wrong;
    }
    TempDir dir;
};

TEST_F(PrintMonoTest, ThePageHoldsTheExactPixelsAsOneLosslessOneBitImage) {
    const struct {
        int width, height;
        QRgb back, fore;
        bool foreBlack;
        int ppi;
    } cases[] = {
        {64, 40, 0xFFFFFFFF, 0xFF000000, true, 96},
        {64, 40, 0xFF000000, 0xFFFFFFFF, false, 96},    // white on black
        {2000, 200, 0xFFFFFFFF, 0xFF000000, true, 267}, // 7.5 inches take 2000 pixels
    };
    for (const auto& c : cases) {
        const int number = int(&c - cases);
        SCOPED_TRACE(number);
        std::unique_ptr<QPrinter> device = printer(number);
        ASSERT_EQ(print::printMono(*device, patternElement(c.width, c.height, c.back, c.fore)),
                  print::PrintResult::Printed);
        const std::vector<PdfImage> listed = pdfImages(pdf(number));
        ASSERT_EQ(listed.size(), 1u);
        EXPECT_EQ(listed[0].width, c.width);
        EXPECT_EQ(listed[0].height, c.height);
        EXPECT_EQ(listed[0].bitsPerComponent, 1);
        EXPECT_EQ(listed[0].encoding, QStringLiteral("image"));
        EXPECT_NEAR(listed[0].xPpi, c.ppi, 1);
        EXPECT_EQ(listed[0].xPpi, listed[0].yPpi);
        const std::vector<QImage> extracted = extractedImages(pdf(number));
        ASSERT_EQ(extracted.size(), 1u);
        EXPECT_EQ(wrongPixels(extracted[0], c.width, c.height, 0, 0, c.foreBlack), 0);
    }
}

// Rendered at 288 dpi a picture pixel is 3 x 3 page pixels: sampled at their centres they
// give the picture, which starts at the printable area's corner (half an inch in) and is
// alone on the page.
TEST_F(PrintMonoTest, AtScreenSizeThePictureStartsAtThePrintableCornerAndIsAloneOnThePage) {
    std::unique_ptr<QPrinter> device = printer();
    ASSERT_EQ(print::printMono(*device, patternElement(64, 40, 0xFFFFFFFF, 0xFF000000)),
              print::PrintResult::Printed);
    const QImage page = pdfPage(pdf(), 288);
    ASSERT_FALSE(page.isNull());
    int wrong = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            wrong += (qGray(page.pixel(144 + 3 * x + 1, 144 + 3 * y + 1)) < 128) != pattern(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);
    QRect dark;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (qGray(page.pixel(x, y)) < 128) {
                dark |= QRect(x, y, 1, 1);
            }
        }
    }
    EXPECT_TRUE(QRect(143, 143, 194, 122).contains(dark))
        << dark.x() << "," << dark.y() << " " << dark.width() << "x" << dark.height();
}

// A coloured picture is its foreground colour through a one-bit mask of its pixels, over its
// background. At 384 dpi a picture pixel is 4 x 4 page pixels, which poppler draws without
// smoothing: their centres show the two colours exactly.
TEST_F(PrintMonoTest, AColouredPicturePrintsInItsOwnTwoColoursThroughAOneBitMask) {
    const QRgb back = qRgb(255, 255, 192), fore = qRgb(0, 0, 160);
    const int width = 61, height = 37;
    std::unique_ptr<QPrinter> device = printer();
    ASSERT_EQ(print::printMono(*device, patternElement(width, height, back, fore)),
              print::PrintResult::Printed);
    const std::vector<PdfImage> listed = pdfImages(pdf());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].type, QStringLiteral("mask"));
    EXPECT_EQ(listed[1].bitsPerComponent, 1);
    EXPECT_EQ(listed[0].encoding, QStringLiteral("image")); // lossless, never JPEG
    for (const PdfImage& image : listed) {
        EXPECT_EQ(QSize(image.width, image.height), QSize(width, height));
    }
    const QImage page = pdfPage(pdf(), 384);
    ASSERT_FALSE(page.isNull());
    int wrong = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QRgb shown = page.pixel(192 + 4 * x + 2, 192 + 4 * y + 2) | 0xFF000000u;
            wrong += shown != (pattern(x, y) ? fore : back);
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST_F(PrintMonoTest, APictureBeyondOneBandGoesAsBandsOfWholeRowsThatTogetherHoldIt) {
    const int width = 40000, height = 7000; // 35 MB of rows: two bands
    std::unique_ptr<QPrinter> device = printer();
    ASSERT_EQ(print::printMono(*device, patternElement(width, height, 0xFFFFFFFF, 0xFF000000)),
              print::PrintResult::Printed);
    const std::vector<PdfImage> listed = pdfImages(pdf());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].width, width);
    EXPECT_EQ(listed[1].width, width);
    EXPECT_EQ(listed[0].height + listed[1].height, height);
    EXPECT_EQ(listed[0].bitsPerComponent, 1);
    EXPECT_EQ(listed[1].bitsPerComponent, 1);
}

// The engine expands a coloured band to 32 bits a pixel: such a band holds far fewer rows.
TEST_F(PrintMonoTest, AColouredPictureGoesAsSmallerBandsOfWholeRows) {
    const int width = 4096, height = 1100; // 4.4 million pixels: two bands
    std::unique_ptr<QPrinter> device = printer();
    ASSERT_EQ(print::printMono(*device,
                               patternElement(width, height, qRgb(255, 255, 192), qRgb(0, 0, 160))),
              print::PrintResult::Printed);
    const std::vector<PdfImage> listed = pdfImages(pdf());
    ASSERT_EQ(listed.size(), 4u); // each band an image and its mask
    EXPECT_EQ(listed[1].type, QStringLiteral("mask"));
    EXPECT_EQ(listed[3].type, QStringLiteral("mask"));
    EXPECT_EQ(listed[0].width, width);
    EXPECT_EQ(listed[2].width, width);
    EXPECT_EQ(listed[1].height + listed[3].height, height);
}

// Where the print engine runs out of memory.
enum class RunsOut { Never, Drawing, Ending };

// A print engine that draws nothing and runs out of memory where it is told to, as Qt's PDF
// engine may, and notes whether the page ran through its end: where Qt's PDF and CUPS engines
// send the job. Like them it cannot abort.
class ScriptedEngine final : public QPaintEngine, public QPrintEngine {
public:
    explicit ScriptedEngine(RunsOut where) : QPaintEngine(AllFeatures), m_where(where) {}
    int images = 0;
    bool sent = false;

    bool begin(QPaintDevice*) override {
        m_state = QPrinter::Active;
        return true;
    }
    bool end() override {
        if (m_where == RunsOut::Ending) {
            throw std::bad_alloc();
        }
        sent = true;
        m_state = QPrinter::Idle;
        return true;
    }
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
        if (m_where == RunsOut::Drawing) {
            throw std::bad_alloc();
        }
        ++images;
    }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    Type type() const override { return User; }

    void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
    QVariant property(PrintEnginePropertyKey key) const override {
        switch (key) {
        case PPK_Resolution:
            return kDpi;
        case PPK_QPageLayout:
            return QVariant::fromValue(layout());
        case PPK_PageRect:
            return layout().paintRectPixels(kDpi);
        case PPK_PaperRect:
            return layout().fullRectPixels(kDpi);
        default:
            return {};
        }
    }
    bool newPage() override { return true; }
    bool abort() override { return false; }
    int metric(QPaintDevice::PaintDeviceMetric which) const override {
        switch (which) {
        case QPaintDevice::PdmWidth:
            return layout().paintRectPixels(kDpi).width();
        case QPaintDevice::PdmHeight:
            return layout().paintRectPixels(kDpi).height();
        case QPaintDevice::PdmWidthMM:
            return int(layout().paintRect(QPageLayout::Millimeter).width());
        case QPaintDevice::PdmHeightMM:
            return int(layout().paintRect(QPageLayout::Millimeter).height());
        case QPaintDevice::PdmNumColors:
            return INT_MAX;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default: // the resolutions
            return kDpi;
        }
    }
    QPrinter::PrinterState printerState() const override { return m_state; }

private:
    static constexpr int kDpi = 96;
    static QPageLayout layout() {
        return QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait, QMarginsF());
    }
    RunsOut m_where;
    QPrinter::PrinterState m_state = QPrinter::Idle;
};

class ScriptedPrinter : public QPrinter {
public:
    explicit ScriptedPrinter(ScriptedEngine& engine) { setEngines(&engine, &engine); }
};

// Memory that runs out once the page has begun, in the band's probe or inside the engine (in
// a drawing or in the end of the page): nothing escapes, and the page never reaches the end
// that would send it.
TEST(PrintMonoFailure, MemoryThatRunsOutAfterThePageBeganSendsNoPartOfIt) {
    const struct {
        const char* what;
        int refusedAsk; // the memory probe's ask that says no (0: none)
        RunsOut engine;
        print::PrintResult want;
        int images;
    } cases[] = {
        {"enough memory", 0, RunsOut::Never, print::PrintResult::Printed, 1},
        {"the first band's probe", 3, RunsOut::Never, print::PrintResult::NoMemory, 0},
        {"the engine's drawing", 0, RunsOut::Drawing, print::PrintResult::NoMemory, 0},
        {"the engine's end of the page", 0, RunsOut::Ending, print::PrintResult::NoMemory, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedEngine engine(c.engine);
        int asked = 0;
        {
            ScriptedPrinter printer(engine);
            const print::PrintResult result =
                print::printMono(printer, patternElement(64, 40, 0xFFFFFFFF, 0xFF000000),
                                 [&asked, &c](std::size_t) { return ++asked != c.refusedAsk; });
            EXPECT_EQ(result, c.want);
        }
        EXPECT_EQ(engine.images, c.images);
        EXPECT_EQ(engine.sent, c.want == print::PrintResult::Printed);
        EXPECT_GE(asked, 3) << "the band, the engine's copies, and again before the band";
    }
}

} // namespace
} // namespace tavo::test
