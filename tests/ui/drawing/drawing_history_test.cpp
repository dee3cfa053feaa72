// Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z in edit mode: the tools' commands taken back and done again
// on screen, and the history gone with the pixels it belongs to.
#include "tests/ui/main/window_fixture.h"

namespace tavo::test {
namespace {

constexpr QRgb kWhite = 0xFFFFFF;
constexpr QRgb kBlack = 0x000000;

class DrawingHistoryTest : public WindowTest {
protected:
    // Wider and higher than one tile, so that commands reach over several.
    void SetUp() override {
        WindowTest::SetUp();
        startOn(blankBid(296, 280), 320, 300);
    }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(window.get(), key, modifiers);
        QApplication::processEvents();
    }
    void undo() { key(Qt::Key_Z); }
    QRgb onScreen(QPoint at) { return paintedPixel(*surface(), at.x(), at.y()); }
    std::vector<std::uint32_t> all() const {
        const gdi::Surface shown = pixels();
        return {shown.row(0), shown.row(0) + std::size_t(shown.width()) * shown.height()};
    }
};

TEST_F(DrawingHistoryTest, TheKeysTakeBackAndRedoEachCommandOnScreen) {
    enterEditMode("MNULINE");
    const auto loaded = all();
    drag({{0, 250}, {120, 200}, {295, 250}});
    const auto lined = all();
    ASSERT_EQ(onScreen({290, 250}), kBlack);
    trigger("MNUPNT");
    drag({{20, 20}, {200, 100}, {270, 40}});
    const auto boxed = all();
    ASSERT_EQ(onScreen({265, 38}), kBlack);
    doubleClick({5, 150});
    ASSERT_EQ(onScreen({5, 150}), kBlack) << "the fill around the box and the line";
    ASSERT_EQ(onScreen({150, 270}), kWhite) << "below the line";

    undo();
    EXPECT_EQ(all(), boxed);
    EXPECT_EQ(onScreen({5, 150}), kWhite);
    undo();
    EXPECT_EQ(all(), lined);
    EXPECT_EQ(onScreen({265, 38}), kWhite);
    EXPECT_EQ(onScreen({290, 250}), kBlack);
    undo();
    EXPECT_EQ(all(), loaded);
    EXPECT_EQ(onScreen({290, 250}), kWhite);
    undo();
    EXPECT_EQ(all(), loaded) << "nothing more to take back";

    key(Qt::Key_Y);
    EXPECT_EQ(all(), lined);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(all(), boxed);
    EXPECT_EQ(onScreen({265, 38}), kBlack);
    // A new command drops what is left to redo.
    trigger("MNULINE");
    drag({{100, 5}, {101, 270}});
    const auto redrawn = all();
    key(Qt::Key_Y);
    EXPECT_EQ(all(), redrawn);
    undo();
    EXPECT_EQ(all(), boxed);
}

TEST_F(DrawingHistoryTest, NothingIsTakenBackDuringADragOrOutsideEditMode) {
    enterEditMode("MNULINE");
    drag({{10, 10}, {100, 10}});
    press({10, 30});
    moveTo({100, 40});
    undo();
    release({100, 40});
    EXPECT_EQ(window->document().history().undoSteps(), 2u);
    EXPECT_EQ(onScreen({100, 10}), kBlack);
    EXPECT_EQ(onScreen({100, 40}), kBlack);
    trigger("PAINT");
    undo();
    EXPECT_FALSE(window->document().history().canUndo());
}

// Edit mode is the only way to the drawings: leaving it forgets them and their steps, so
// that neither a picture opened next nor edit mode entered again can be taken back into.
TEST_F(DrawingHistoryTest, LeavingEditModeForgetsTheHistoryAndTheStandardViewKeepsIt) {
    enterEditMode("MNULINE");
    drag({{10, 10}, {100, 10}});
    trigger("BIEWSTD");
    EXPECT_TRUE(window->document().history().canUndo());
    trigger("PAINT");
    EXPECT_FALSE(window->document().history().canUndo());
    EXPECT_EQ(window->document().history().bytes(), 0u);
    enterEditMode();
    const auto loaded = all();
    undo();
    EXPECT_EQ(all(), loaded);
}

// An A4 page at 1200 dpi with a black border. A fill inside the border covers nearly all of
// it: 557 MB of tiles at 32 bits a pixel, more than the history keeps, so that its undo once
// dropped the step itself and the line before it; as bits the tiles are 17 MB.
std::string borderedPage() {
    constexpr int kWidth = 14032;
    constexpr int kHeight = 9920;
    constexpr std::size_t kRowBytes = kWidth / 8;
    std::string rows(kRowBytes * kHeight, '\0');
    for (int y = 0; y < kHeight; ++y) {
        char* row = rows.data() + std::size_t(y) * kRowBytes;
        if (y == 0 || y == kHeight - 1) {
            std::fill(row, row + kRowBytes, char(0xFF));
        }
        row[0] = char(row[0] | 0x80);
        row[kRowBytes - 1] = char(row[kRowBytes - 1] | 0x01);
    }
    return bidFile("140329920 Bit Image Data", rows);
}

TEST_F(WindowTest, AFillOverAWholePageIsTakenBackAndDoneAgainWithTheStepsBeforeIt) {
    startOn(borderedPage(), 320, 300);
    enterEditMode("MNULINE");
    drag({{20, 200}, {120, 200}});
    trigger("MNUPNT");
    doubleClick({60, 100});
    QApplication::processEvents();
    const auto onScreen = [&](int x, int y) { return paintedPixel(*surface(), x, y); };
    const auto key = [&](Qt::Key pressed) {
        QTest::keyClick(window.get(), pressed, Qt::ControlModifier);
        QApplication::processEvents();
    };
    ASSERT_EQ(onScreen(60, 100), kBlack);
    key(Qt::Key_Z);
    EXPECT_EQ(onScreen(60, 100), kWhite) << "the fill is taken back";
    EXPECT_EQ(onScreen(60, 200), kBlack) << "the line stays";
    key(Qt::Key_Y);
    EXPECT_EQ(onScreen(60, 100), kBlack) << "the fill is done again";
    key(Qt::Key_Z);
    key(Qt::Key_Z);
    EXPECT_EQ(onScreen(60, 100), kWhite);
    EXPECT_EQ(onScreen(60, 200), kWhite) << "the line is taken back too";
    const gdi::TileHistory& history = window->document().history();
    EXPECT_EQ(history.undoSteps(), 0u);
    EXPECT_EQ(history.redoSteps(), 2u);
    key(Qt::Key_Y);
    key(Qt::Key_Y);
    EXPECT_EQ(onScreen(60, 100), kBlack);
    EXPECT_EQ(onScreen(60, 200), kBlack);
}

} // namespace
} // namespace tavo::test
