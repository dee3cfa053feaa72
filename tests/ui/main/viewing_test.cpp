/*
 * Drives a real main window by scroll bars, keys, wheel and zoom commands and checks which
 * elements show and where the picture ends up. Most tests begin with startOn, which opens a BID
 * file and fixes the client area, 257 x 160 unless told otherwise, because the expected ranges are
 * worked out from that size. A bar's range is the shown size less the client size plus 17, the
 * thickness of a bar, and it may be negative. Input changes the bar values, and the surfaces are
 * then placed at the negated values. The last test needs no window and checks the buffer that
 * paints a view band by band.
 */
#include "tests/ui/main/window_fixture.h"

#include "ui/main/picture_widgets.h"

#include <QLabel>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>

namespace tavo::test {
namespace {

class ViewingTest : public WindowTest {
protected:
    // The position is the negated pair of bar values, so a picture scrolled right and down has
    // negative coordinates.
    QPoint image1At() const { return element("Image1")->pos(); }
};

TEST_F(ViewingTest, PictureSmallerThanTheClientAreaHidesBothBarsAndTheButton) {
    startOn(blankBid(64, 40));
    EXPECT_FALSE(shown("HScroll1"));
    EXPECT_FALSE(shown("VScroll1"));
    EXPECT_FALSE(shown("BTNNUL"));
    // The rule maximum is kept unclamped: here it is -176 across and -103 down.
    EXPECT_EQ(hbar()->ruleMaximum(), 64 - 257 + 17);
    EXPECT_EQ(vbar()->ruleMaximum(), 40 - 160 + 17);
    EXPECT_EQ(hbar()->value(), 0); // a negative maximum does not move the picture
    EXPECT_EQ(image1At(), QPoint(0, 0));
    EXPECT_EQ(element("Image1")->size(), QSize(64, 40));
}

// End goes to the rule maximum even when it is negative. At -176 the 64 pixel wide picture starts
// at x = 176 and ends at 240, which is 257 - 17; at -103 it ends at y = 143, which is 160 - 17.
TEST_F(ViewingTest, EndOnASmallPictureMovesIt17PixelsInsideTheCorner) {
    startOn(blankBid(64, 40));
    QTest::keyClick(window.get(), Qt::Key_End);
    const QRect placed = element("Image1")->geometry();
    EXPECT_EQ(placed.right() + 1, 257 - 17);
    EXPECT_EQ(placed.bottom() + 1, 160 - 17);
    QTest::keyClick(window.get(), Qt::Key_Home);
    EXPECT_EQ(image1At(), QPoint(0, 0));
}

// A bar is hidden once the picture fits, not when its range is used up: 256 columns in a client
// 256 wide still give a maximum of 17.
TEST_F(ViewingTest, PictureExactlyAsWideAsTheClientAreaHidesOnlyTheHorizontalBar) {
    startOn(blankBid(256, 400), 256, 160);
    EXPECT_FALSE(shown("HScroll1"));
    EXPECT_TRUE(shown("VScroll1"));
    EXPECT_EQ(hbar()->ruleMaximum(), 17);
    // With one bar shown the corner button keeps its state: hidden by the first layout,
    // which had no picture yet.
    EXPECT_FALSE(shown("BTNNUL"));
    // Both are made visible by hand so that the next layout has a shown button to keep; a layout
    // that hid it would otherwise look the same as one that left it alone.
    hbar()->show();
    element("BTNNUL")->show();
    action("BIEWSTD")->trigger();
    EXPECT_TRUE(shown("BTNNUL"));
}

TEST_F(ViewingTest, LargePictureShowsBothBarsAndTheMaximumReachesItsLastColumn) {
    startOn(blankBid(1000, 500));
    EXPECT_TRUE(shown("HScroll1"));
    EXPECT_TRUE(shown("VScroll1"));
    EXPECT_TRUE(shown("BTNNUL"));
    // The maximum is 1000 - 257 + 17 = 760, which puts the picture's right edge at 240, where the
    // vertical bar begins. Without the 17 the last columns would stay under the bar. Down the page
    // it is 357, with the bottom edge at 143.
    hbar()->setValue(hbar()->maximum());
    vbar()->setValue(vbar()->maximum());
    const QRect placed = element("Image1")->geometry();
    EXPECT_EQ(placed.right() + 1, element("VScroll1")->x());
    EXPECT_EQ(placed.bottom() + 1, element("HScroll1")->y());
}

TEST_F(ViewingTest, BarsMoveAllThreeSurfaces) {
    startOn(blankBid(1000, 500));
    // In the zoomed view only TMPPIC is visible, yet the two hidden surfaces have to move along
    // with it.
    action("BAI2")->trigger();
    hbar()->setValue(30);
    vbar()->setValue(12);
    for (const char* surface : {"Image1", "BUFFERPIC", "TMPPIC"}) {
        EXPECT_EQ(element(surface)->pos(), QPoint(-30, -12)) << surface;
    }
}

TEST_F(ViewingTest, LayoutFollowsTheClientEdgesAndScrollsBackToTheOrigin) {
    startOn(blankBid(1000, 500));
    hbar()->setValue(40);
    vbar()->setValue(20);
    // The new layout takes 17 pixels off each side for the bars, 400 - 17 = 383 and 300 - 17 =
    // 283, and sets both bars back to 0, which also brings the picture back to the origin.
    resizeClient(400, 300);
    EXPECT_EQ(element("HScroll1")->geometry(), QRect(0, 283, 383, 17));
    EXPECT_EQ(element("VScroll1")->geometry(), QRect(383, 0, 17, 283));
    EXPECT_EQ(element("BTNNUL")->pos(), QPoint(383, 283));
    EXPECT_EQ(hbar()->value(), 0);
    EXPECT_EQ(vbar()->value(), 0);
    EXPECT_EQ(image1At(), QPoint(0, 0));
    EXPECT_EQ(hbar()->ruleMaximum(), 1000 - 400 + 17);
}

// The vertical bar gets a new height only when the client area is more than 20 pixels high. At 20
// it keeps the 83 it had from 100 - 17, while the horizontal bar still moves to y = 3; at 21 the
// height becomes 21 - 17 = 4.
TEST_F(ViewingTest, ClientAreaTwentyPixelsHighKeepsTheVerticalBarsHeight) {
    startOn(blankBid(1000, 500), 300, 100);
    EXPECT_EQ(element("VScroll1")->height(), 83);
    resizeClient(300, 20);
    EXPECT_EQ(element("VScroll1")->height(), 83);
    EXPECT_EQ(element("HScroll1")->y(), 3);
    resizeClient(300, 21);
    EXPECT_EQ(element("VScroll1")->height(), 4);
}

// The 200 x 120 picture fits at standard size, but doubled to 400 x 240 it exceeds the client area
// both ways, so the same file goes from no bars to two and back.
TEST_F(ViewingTest, ZoomedViewUsesTheZoomedSizeForRangesAndBars) {
    startOn(blankBid(200, 120));
    EXPECT_FALSE(shown("HScroll1"));
    action("BAI2")->trigger();
    EXPECT_EQ(hbar()->ruleMaximum(), 400 - 257 + 17);
    EXPECT_EQ(vbar()->ruleMaximum(), 240 - 160 + 17);
    EXPECT_TRUE(shown("HScroll1"));
    EXPECT_TRUE(shown("VScroll1"));
    EXPECT_TRUE(shown("TMPPIC"));
    EXPECT_FALSE(shown("Image1"));
    EXPECT_FALSE(shown("BUFFERPIC"));
    resizeClient(300, 200); // the layout keeps the zoom surface's ranges
    EXPECT_EQ(hbar()->ruleMaximum(), 400 - 300 + 17);
    EXPECT_TRUE(shown("VScroll1"));
    action("BIEWSTD")->trigger();
    // Back in the standard view the range comes from the picture's own width again and is
    // negative, -83, in the client area now 300 wide.
    EXPECT_EQ(hbar()->ruleMaximum(), 200 - 300 + 17);
    EXPECT_FALSE(shown("HScroll1"));
    EXPECT_TRUE(shown("Image1"));
    EXPECT_FALSE(shown("TMPPIC"));
}

TEST_F(ViewingTest, KeysStopAtZeroAndAtTheMaximum) {
    startOn(blankBid(300, 200));
    // The maxima are 300 - 257 + 17 = 60 and 200 - 160 + 17 = 57. An arrow key moves by one pixel,
    // so a step past either end would show as a value of -1, 61 or 58.
    const int hMax = hbar()->ruleMaximum();
    const int vMax = vbar()->ruleMaximum();
    QTest::keyClick(window.get(), Qt::Key_Up);
    QTest::keyClick(window.get(), Qt::Key_Left);
    EXPECT_EQ(hbar()->value(), 0);
    EXPECT_EQ(vbar()->value(), 0);
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(hbar()->value(), 1);
    EXPECT_EQ(vbar()->value(), 1);
    QTest::keyClick(window.get(), Qt::Key_End);
    EXPECT_EQ(hbar()->value(), hMax);
    EXPECT_EQ(vbar()->value(), vMax);
    QTest::keyClick(window.get(), Qt::Key_Down);
    QTest::keyClick(window.get(), Qt::Key_Right);
    EXPECT_EQ(hbar()->value(), hMax);
    EXPECT_EQ(vbar()->value(), vMax);
    EXPECT_EQ(image1At(), QPoint(-hMax, -vMax));
}

// Counts the key presses that reach a widget.
class KeyCounter : public QObject {
public:
    int presses = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        // The comparison adds 1 for a key press and 0 for any other event, such as the release
        // that follows in a key click.
        presses += event->type() == QEvent::KeyPress;
        // False lets the event go on to the widget, so counting does not change what the widget
        // does.
        return false;
    }
};

TEST_F(ViewingTest, ScrollKeysAreConsumedBeforeTheFocusedElementSeesThem) {
    startOn(blankBid(300, 200));
    // Qt gives a widget the keyboard focus only in the active window, so this comes before
    // setFocus.
    QApplication::setActiveWindow(window.get());
    vbar()->setFocus();
    KeyCounter counter;
    // The filter sees just the events delivered to the bar itself. A key that the window takes
    // first leaves the count at 0, as Down, End and Home do below.
    vbar()->installEventFilter(&counter);
    // A focused scroll bar would move by its small step of 5 on its own.
    QTest::keyClick(vbar(), Qt::Key_Down);
    EXPECT_EQ(vbar()->value(), 1);
    QTest::keyClick(vbar(), Qt::Key_End);
    QTest::keyClick(vbar(), Qt::Key_Home);
    EXPECT_EQ(vbar()->value(), 0);
    EXPECT_EQ(counter.presses, 0);
    QTest::keyClick(vbar(), Qt::Key_A); // other keys go on to the element
    EXPECT_EQ(counter.presses, 1);
}

// Turns the wheel over a widget; returns whether the widget took the turn for itself.
bool turnWheel(QWidget* over, int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(10, 10);
    // The vertical angle is in Qt's units, 120 to a notch; a negative delta turns the wheel
    // towards the user and scrolls down. The pixel delta is left empty, so the angle alone says
    // how far to go.
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
    // A widget that does not want the wheel ignores the event, which clears this flag.
    return wheel.isAccepted();
}

TEST_F(ViewingTest, WheelNotchScrollsTheWheelScrollLinesOfTwentyPixels) {
    startOn(blankBid(2000, 1000));
    // With the wheel set to 3 lines a notch is 60 pixels; the setting is read here so that the
    // test holds for other values too.
    const int notch = QApplication::wheelScrollLines() * 20;
    // The picture elements leave the wheel to the client area under them.
    for (const char* surface : {"Image1", "BUFFERPIC", "TMPPIC", "BTNNUL"}) {
        EXPECT_FALSE(turnWheel(element(surface), -120)) << surface;
    }
    // The refused turns were sent to the elements directly and have moved nothing.
    EXPECT_EQ(vbar()->value(), 0);
    turnWheel(client(), -120);
    EXPECT_EQ(vbar()->value(), notch);
    turnWheel(client(), -60); // half a notch waits for the other half
    EXPECT_EQ(vbar()->value(), notch);
    // The 60 left waiting and these 300 make 360, three whole notches on top of the first one.
    turnWheel(client(), -300);
    EXPECT_EQ(vbar()->value(), 4 * notch);
    // Ten notches up from the fourth would pass the top; the value stops at 0.
    turnWheel(client(), 120 * 10);
    EXPECT_EQ(vbar()->value(), 0);
    // Shift turns the same movement to the horizontal bar and leaves the vertical one at 0.
    turnWheel(client(), -120, Qt::ShiftModifier);
    EXPECT_EQ(hbar()->value(), notch);
    EXPECT_EQ(element("Image1")->pos(), QPoint(-notch, 0));
    turnWheel(client(), -120 * 1000);
    EXPECT_EQ(vbar()->value(), vbar()->ruleMaximum());
}

TEST_F(ViewingTest, PageKeysMoveByTheVisibleHeightLessOneSmallStep) {
    startOn(blankBid(1000, 500)); // both bars show: 160 - 17 pixels are visible
    QApplication::setActiveWindow(window.get());
    // With a small step of 5 a page is 138 pixels, so one step's worth of the old view stays
    // visible.
    const int page = 160 - 17 - vbar()->singleStep();
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    EXPECT_EQ(vbar()->value(), page);
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    QTest::keyClick(window.get(), Qt::Key_PageDown);
    // Three pages would reach 414, but the range ends at 500 - 160 + 17 = 357. Page Up then counts
    // from that end, not from 414.
    EXPECT_EQ(vbar()->value(), vbar()->ruleMaximum());
    QTest::keyClick(window.get(), Qt::Key_PageUp);
    EXPECT_EQ(vbar()->value(), vbar()->ruleMaximum() - page);
    QTest::keyClick(vbar(), Qt::Key_Home);
    QTest::keyClick(vbar(), Qt::Key_PageUp);
    EXPECT_EQ(vbar()->value(), 0);
    EXPECT_EQ(hbar()->value(), 0);
}

TEST_F(ViewingTest, CtrlWheelStepsThroughTheZoomCommandsAndTheStandardView) {
    startOn(blankBid(400, 200));
    // The width shown after each step away from the user, then towards; 0 is the standard view.
    auto shownWidth = [&] { return shown("TMPPIC") ? element("TMPPIC")->width() : 0; };
    turnWheel(client(), 120, Qt::ControlModifier);
    EXPECT_EQ(shownWidth(), 800);
    turnWheel(client(), 120, Qt::ControlModifier); // 2/1 is the largest
    EXPECT_EQ(shownWidth(), 800);
    std::vector<int> widths;
    for (int step = 0; step < 6; ++step) {
        turnWheel(client(), -120, Qt::ControlModifier);
        widths.push_back(shownWidth());
    }
    // The first step leaves the doubled view for the standard one, given as 0. Of the zoomed
    // widths, 268 and 132 are the multiples of four nearest to two thirds and one third of 400.
    // The last step finds no smaller zoom and stays at 100.
    EXPECT_EQ(widths, (std::vector<int>{0, 268, 200, 132, 100, 100}));
    EXPECT_TRUE(shown("TMPPIC"));
    // One event of four notches makes four steps: from 100 through 132, 200 and 268 to the
    // standard view.
    turnWheel(client(), 120 * 4, Qt::ControlModifier);
    EXPECT_EQ(shownWidth(), 0);
    EXPECT_TRUE(shown("Image1"));
    EXPECT_TRUE(window->menu().FILOpen->isEnabled()); // the standard view's own menu state
    EXPECT_EQ(vbar()->value(), 0);                    // Ctrl+wheel does not scroll

    // Not while the zoom menu is unavailable (edit mode).
    window->menu().PAINT->trigger();
    // The steps follow the zoom menu's own state, so the test first makes sure that edit mode has
    // disabled it.
    ASSERT_FALSE(window->menu().BIDBAI->menuAction()->isEnabled());
    turnWheel(client(), -120, Qt::ControlModifier);
    EXPECT_EQ(shownWidth(), 0);
    EXPECT_TRUE(shown("BUFFERPIC"));
}

TEST_F(ViewingTest, CornerButtonTogglesTheHiddenPicture) {
    startOn(blankBid(1000, 500));
    auto* button = element<QPushButton>("BTNNUL");
    button->click();
    EXPECT_TRUE(shown("OMAKE"));
    button->click();
    EXPECT_FALSE(shown("OMAKE"));
}

TEST_F(ViewingTest, KeysTheFocusedControlActsOnGoToItAndTheRestToTheWindow) {
    startOn(blankBid(1000, 500));
    // The file is written after start-up, so the folder has to be looked through later for Space
    // to find it. QIC sorts after PIC, the file on display.
    writeBytes(dir.file("QIC.BID"), blankBid(64, 8)); // the next BID file of the folder
    QApplication::setActiveWindow(window.get());
    auto* button = element<QPushButton>("BTNNUL");
    button->setFocus();
    QTest::keyClick(button, Qt::Key_Space);
    EXPECT_TRUE(shown("OMAKE")) << "Space pressed the corner button";
    // The file name shows that Space was used up by the button and did not also open the next
    // file.
    EXPECT_EQ(values().BidFileName, dir.file("PIC.BID"));
    QTest::keyClick(button, Qt::Key_PageDown); // a button does nothing with it: the window does
    EXPECT_GT(vbar()->value(), 0);
    QTest::keyClick(hbar(), Qt::Key_PageDown); // a scroll bar takes its own page step
    // This is the bar's own step, unlike the vertical page keys, which the window works out from
    // the visible height.
    EXPECT_EQ(hbar()->value(), hbar()->pageStep());
    // A scroll bar does nothing with Space: it opens the next file.
    QTest::keyClick(hbar(), Qt::Key_Space);
    EXPECT_EQ(values().BidFileName, dir.file("QIC.BID"));
}

TEST_F(ViewingTest, PaintsThePictureInItsPaletteColours) {
    // A single foreground pixel at (3, 2) also shows up swapped axes or a reversed bit order, as
    // its neighbour must stay background.
    startOn(bidPicture(64, 40, [](int x, int y) { return x == 3 && y == 2; }));
    QWidget& image = *element("Image1");
    EXPECT_EQ(paintedPixel(image, 3, 2), 0x000000u);
    EXPECT_EQ(paintedPixel(image, 4, 2), 0xFFFFFFu);
    // The point lies outside the 64 x 40 picture, where the client area itself is seen.
    EXPECT_EQ(paintedPixel(*client(), 100, 100), 0xFFFFE0u); // the pale yellow ground
}

TEST(ExpandBuffer, DrawsEveryPixelOfTheTargetOnceAndNothingBeside) {
    // Views wider than a band is high and narrow ones, a target that does not end on a band.
    for (const QRect target : {QRect(5, 3, 2990, 91), QRect(0, 0, 7, 1), QRect(1, 2, 3, 700)}) {
        QImage image(3000, 800, QImage::Format_RGB32);
        // This marks pixels not drawn on. Read as a coded position it would be x = 1110, y = 291,
        // which lies in none of the targets, so no drawn pixel can be mistaken for it.
        image.fill(0xFF123456u);
        int calls = 0;
        ExpandBuffer buffer;
        {
            // The painter lives in its own block so that painting has ended before the image is
            // read.
            QPainter painter(&image);
            buffer.draw(
                painter, target, [&](const QRect& band, std::uint32_t* out, std::size_t stride) {
                    ++calls;
                    for (int y = 0; y < band.height(); ++y) {
                        for (int x = 0; x < band.width(); ++x) {
                            // Each pixel holds its own position, y in the bits above the lower
                            // twelve and x below; 2999 is under 4096, so the two never overlap.
                            // The band's origin is in the painter's coordinates and the stride
                            // counts pixels, so a band put in the wrong place or read with the
                            // wrong stride gives wrong colours.
                            out[std::size_t(y) * stride + std::size_t(x)] =
                                0xFF000000u | std::uint32_t((band.y() + y) << 12 | (band.x() + x));
                        }
                    }
                });
        }
        EXPECT_GE(calls, 1);
        // Wrong pixels are counted and checked once per target, as one failure for each of 2.4
        // million pixels would bury the result.
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                const std::uint32_t expected =
                    target.contains(x, y) ? 0xFF000000u | std::uint32_t(y << 12 | x) : 0xFF123456u;
                wrong += row[x] != expected;
            }
        }
        EXPECT_EQ(wrong, 0) << target.width() << " x " << target.height();
    }
}

} // namespace
} // namespace tavo::test
