// Commands on the largest picture a header can describe with the address space held short, as
// on a machine out of memory: a command either runs or says "メモリが足りません" and leaves
// every menu, mode and element as it was; none ends the program.
#include "tests/ui/main/memory_fixture.h"
#include "ui/main/print_element.h"
#include "ui/main/work_surface.h"

#include <QPrinter>

#include <QTest>

namespace tavo::test {
namespace {

TEST_F(MemoryTest, EditModeAndClipModeNeedNoPictureSizedMemory) {
    // The work surface makes its pixels a tile at a time where a drawing touches it.
    for (const char* command : {"PAINT", "BIDCUT"}) {
        EXPECT_FALSE(refusedForWantOfMemory(command)) << command;
        EXPECT_TRUE(action(command)->isChecked()) << command;
        action(command)->trigger();
    }
}

TEST_F(MemoryTest, ALineAcrossTheWholePictureMakesOnlyTheTilesItCrosses) {
    action("PAINT")->trigger();
    action("MNULINE")->trigger();
    // Two diagonals, each about 430 tiles; their bounding box holds all 15 640. The second is
    // the rubber band, drawn and taken away again.
    const gdi::Pen pen{0};
    const gdi::Pen band{0, gdi::PenStyle::Dotted, gdi::RasterOp::Not};
    PictureDocument& document = window->document();
    holdAddressSpaceShort();
    const auto draw = [&](gdi::IntPoint a, gdi::IntPoint b, const gdi::Pen& with) {
        try {
            return document.drawShape(gdi::Shape::Line, a, b, with);
        } catch (const std::bad_alloc&) {
            ADD_FAILURE() << "out of memory";
            return gdi::IntRect{};
        }
    };
    const gdi::IntRect drawn = draw({0, 0}, {99998, 9998}, pen);
    document.closeStep();
    draw({0, 9998}, {99998, 0}, band);
    draw({0, 9998}, {99998, 0}, band);
    putLimitBack();
    EXPECT_EQ(drawn, (gdi::IntRect{0, 0, 99999, 9999}));
    const gdi::TiledSurface* tiles = document.drawnPixels();
    ASSERT_NE(tiles, nullptr);
    EXPECT_LT(tiles->tilesMade(), 2u * (391u + 40u));
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        std::uint32_t seen = 0;
        tiles->read({x, y, 1, 1}, &seen, 1);
        return seen;
    };
    EXPECT_EQ(pixel(10, 1), 0u);
    EXPECT_EQ(pixel(99998, 9998), 0u);
    EXPECT_EQ(pixel(1, 9998), 0xFFFFFFu) << "the rubber band is taken away";
}

// The background of the whole picture is 125 MB of tiles of one bit a pixel: with less room
// than that the fill says it has no memory and leaves the pixels, the tiles and the history
// as they were (the step undone stays to redo).
TEST_F(MemoryTest, AFloodFillWithoutMemoryForItsTilesSaysItAndFillsNothing) {
    action("PAINT")->trigger();
    action("MNULINE")->trigger();
    drag({{0, 40}, {200, 40}});
    QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    action("MNUPNT")->trigger();
    auto* surface = element<WorkSurface>("BUFFERPIC");
    PictureDocument& document = window->document();
    const std::size_t tiles = document.drawnPixels()->tilesMade();
    const WindowState before = state();
    EXPECT_TRUE(refusedForWantOfMemory(
        [&] {
            QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                               surface->mapTo(window.get(), QPoint(1, 1)));
        },
        rlim_t(64) << 20));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(surface->grab(QRect(1, 1, 1, 1)).toImage().pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu)
        << "nothing is filled";
    EXPECT_EQ(document.drawnPixels()->tilesMade(), tiles);
    EXPECT_EQ(document.history().undoSteps(), 0u);
    EXPECT_EQ(document.history().redoSteps(), 1u);
}

TEST_F(MemoryTest, OpeningWithoutMemoryForTheNewPictureKeepsTheOneOnDisplay) {
    const WindowState before = state();
    const QString title = window->windowTitle();
    const auto shown = element<MonoPictureWidget>("Image1")->picture();
    const auto seen = answerNextMessage();
    holdAddressSpaceShort(rlim_t(32) << 20);
    window->values().BidFileName = dir.file("LARGEST.BID");
    const ConvertOutcome outcome = window->convertAndPresent();
    putLimitBack();
    EXPECT_EQ(outcome, ConvertOutcome::OutOfMemory);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QString::fromUtf8(texts::OutOfMemory));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(element<MonoPictureWidget>("Image1")->picture(), shown);
    EXPECT_EQ(window->values().PictureWidth, 100000);
    EXPECT_EQ(state(), before);
}

TEST_F(MemoryTest, ZoomsShowOnlyThePartOnScreenAndNeedNoPictureSizedMemory) {
    for (const char* command : {"BAI1_2", "BAI1_3", "BAI1_4", "BAI1_15", "BAI2"}) {
        EXPECT_FALSE(refusedForWantOfMemory(command)) << command;
        EXPECT_TRUE(element("TMPPIC")->isVisible()) << command;
        EXPECT_FALSE(topMenu("VIEWMODE")->menuAction()->isEnabled()) << command;
        action("BIEWSTD")->trigger();
    }
}

// The printer gets the picture a band at a time: with the address space held short it still
// prints, and the window and the temporary picture stay as they were. (Whether a small band
// still fits under a tighter limit depends on what the heap already holds; the refusal is
// tested through the print's memory probe.)
TEST_F(MemoryTest, PrintingTheLargestPictureNeedsNoPictureSizedMemory) {
    const WindowState before = state();
    const std::string temporary = window->values().tempPath();
    const auto shown = element<MonoPictureWidget>("Image1")->picture();
    const std::string pdf = dir.file("LARGEST.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    holdAddressSpaceShort();
    const print::PrintResult result = print::printMono(printer, printing::pictureElement(shown));
    putLimitBack();
    EXPECT_EQ(result, print::PrintResult::Printed);
    EXPECT_TRUE(std::filesystem::exists(pdf));
    EXPECT_EQ(state(), before);
    EXPECT_EQ(std::filesystem::file_size(temporary), 54 + 8 + std::uintmax_t(12500) * 9999);
}

} // namespace
} // namespace tavo::test
