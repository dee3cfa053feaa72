// The drawing history on the largest picture with the address space held short: a step keeps
// the tiles it drew on, so taking a line or a flood fill back and doing it again asks for no
// memory at all.
#include "tests/ui/main/memory_fixture.h"
#include "ui/main/work_surface.h"

#include <QTest>

namespace tavo::test {
namespace {

TEST_F(MemoryTest, LinesAreTakenBackAndDoneAgainWithoutPictureSizedMemory) {
    action("PAINT")->trigger();
    action("MNULINE")->trigger();
    auto* surface = element<WorkSurface>("BUFFERPIC");
    const auto onScreen = [&](int x, int y) { return paintedPixel(*surface, x, y); };
    // One line in view, one in red across the whole picture: a row of 391 tiles of 32-bit
    // pixels, 100 MiB of them.
    drag({{0, 40}, {200, 40}});
    const gdi::Pen pen{0x000000FFu};
    window->document().drawShape(gdi::Shape::Line, {0, 100}, {99999, 100}, pen);
    window->document().closeStep();
    ASSERT_EQ(window->document().history().undoSteps(), 2u);
    ASSERT_EQ(onScreen(100, 40), 0u);
    const auto seen = answerNextMessage();
    // Less than the 100 MiB of the long line's tiles, so a copy of them cannot fit; enough for
    // the stacks of the threads Qt's image conversions start, which wait for ever when no
    // thread can be started at all.
    holdAddressSpaceShort(rlim_t(64) << 20);
    const auto key = [&](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(window.get(), pressed, modifiers);
        QApplication::processEvents();
    };
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    const QRgb undone = onScreen(100, 40);
    key(Qt::Key_Y);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    putLimitBack();
    EXPECT_FALSE(seen->shown);
    EXPECT_EQ(undone, 0xFFFFFFu);
    EXPECT_EQ(onScreen(100, 40), 0u);
    EXPECT_EQ(onScreen(100, 100), 0xFF0000u);
    EXPECT_EQ(window->document().history().undoSteps(), 2u);
}

// The fill works out its area from the picture and makes only the tiles it changes: a few MiB
// for a small area, where the whole surface would be 4 GB.
TEST_F(MemoryTest, AFloodFillOfASmallAreaIsTakenBackAndDoneAgainWithoutPictureSizedMemory) {
    action("PAINT")->trigger();
    action("MNUBOX")->trigger();
    auto* surface = element<WorkSurface>("BUFFERPIC");
    const auto onScreen = [&](int x, int y) { return paintedPixel(*surface, x, y); };
    drag({{20, 20}, {120, 90}});
    action("MNUPNT")->trigger();
    const auto key = [&](Qt::Key pressed) {
        QTest::keyClick(window.get(), pressed, Qt::ControlModifier);
        QApplication::processEvents();
    };
    const auto seen = answerNextMessage();
    holdAddressSpaceShort(rlim_t(64) << 20);
    doubleClick({70, 50});
    QApplication::processEvents();
    const QRgb filled = onScreen(70, 50);
    key(Qt::Key_Z);
    const QRgb undone = onScreen(70, 50);
    key(Qt::Key_Y);
    putLimitBack();
    EXPECT_FALSE(seen->shown);
    EXPECT_EQ(filled, 0u);
    EXPECT_EQ(undone, 0xFFFFFFu);
    EXPECT_EQ(onScreen(70, 50), 0u);
    EXPECT_EQ(onScreen(121, 50), 0xFFFFFFu) << "the box bounds the fill";
    EXPECT_EQ(window->document().history().undoSteps(), 2u);
    EXPECT_EQ(window->document().drawnPixels()->tilesMade(), 1u);
}

// The fill of the whole background keeps the picture's one bit a pixel: its 125 MB of tiles
// fit in 512 MiB beyond what the window holds, and taking it back and doing it again swaps
// them, kept by the history in both directions.
TEST_F(MemoryTest, TheWholeBackgroundIsFilledTakenBackAndDoneAgainInTheBitsOfThePicture) {
    action("PAINT")->trigger();
    action("MNULINE")->trigger();
    drag({{0, 40}, {200, 40}});
    action("MNUPNT")->trigger();
    auto* surface = element<WorkSurface>("BUFFERPIC");
    const auto onScreen = [&](int x, int y) { return paintedPixel(*surface, x, y); };
    const auto key = [&](Qt::Key pressed) {
        QTest::keyClick(window.get(), pressed, Qt::ControlModifier);
        QApplication::processEvents();
    };
    const auto seen = answerNextMessage();
    holdAddressSpaceShort(rlim_t(512) << 20);
    doubleClick({70, 50});
    QApplication::processEvents();
    const QRgb filled = onScreen(70, 50);
    std::uint32_t corner = 0xFFFFFFu;
    window->document().workPixels().read({99998, 9998, 1, 1}, &corner, 1);
    key(Qt::Key_Z);
    const QRgb undone = onScreen(70, 50);
    const QRgb line = onScreen(100, 40);
    key(Qt::Key_Y);
    putLimitBack();
    EXPECT_FALSE(seen->shown);
    EXPECT_EQ(filled, 0u);
    EXPECT_EQ(corner, 0u) << "the fill reached the far corner";
    EXPECT_EQ(undone, 0xFFFFFFu);
    EXPECT_EQ(line, 0u);
    EXPECT_EQ(onScreen(70, 50), 0u);
    const PictureDocument& document = window->document();
    EXPECT_EQ(document.history().undoSteps(), 2u);
    EXPECT_EQ(document.drawnPixels()->tilesMade(), 391u * 40u);
    EXPECT_LE(document.history().bytes(), gdi::TileHistory::kMaxBytes);
}

} // namespace
} // namespace tavo::test
