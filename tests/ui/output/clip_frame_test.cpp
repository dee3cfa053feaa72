// The dotted frame a clip drag draws never gets into what the selection gives, whatever the
// window did with the work surface between the drag and the command.
#include "tests/ui/output/output_fixture.h"
#include "ui/main/output_rules.h"

namespace tavo::test {
namespace {

// Neighbours along a row or a column always differ, so a selection taken one column or one row off
// does not compare equal.
bool checker(int x, int y) {
    return (x + y) % 2 == 0;
}

class ClipFrameTest : public OutputTest {
protected:
    void SetUp() override {
        OutputTest::SetUp();
        startOn(bidPicture(10, 10, checker), 120, 90);
    }
    // The expected pixels come from the formula, shifted by the corner, and never from the window.
    static gdi::Surface pictureRect(int left, int top, int width, int height) {
        return patternPixels(width, height,
                             [left, top](int x, int y) { return checker(left + x, top + y); });
    }
};

TEST_F(ClipFrameTest, TheSelectionIsExactlyThePictureWhateverHappenedAfterTheDrag) {
    // Each entry holds what happens between the drag and the copy.
    const struct {
        const char* name;
        std::function<void()> between;
    } sequences[] = {
        {"nothing", [] {}},
        {"zoom", [this] { trigger("BAI2"); }},
        {"zoom and standard view",
         [this] {
             trigger("BAI2");
             trigger("BIEWSTD");
         }},
        {"zoom round trip",
         [this] {
             trigger("BAI2");
             trigger("BAI1_2");
             trigger("BIEWSTD");
         }},
        {"standard view", [this] { trigger("BIEWSTD"); }},
        {"edit mode on and off",
         [this] {
             trigger("PAINT");
             trigger("PAINT");
         }},
        {"edit mode on", [this] { trigger("PAINT"); }},
        {"resize", [this] { resizeClient(60, 50); }},
        {"a second frame from a new press",
         [this] {
             // A new press moves the selection, so the expected rectangle changes too.
             drag({{1, 1}, {6, 4}, {5, 7}});
         }},
        {"a press on the first frame's corner",
         [this] {
             // A single point gives a press and a release without any move between them.
             drag({{2, 3}});
         }},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        trigger("BIDCUT");
        // The frame grows to (9, 9) and shrinks back to (7, 8), so the larger frame's dots must be
        // gone as well.
        drag({{2, 3}, {9, 9}, {7, 8}});
        sequence.between();
        // Read after the steps in between, because some of them drag anew.
        const gdi::IntRect taken = output::selectionRect(values().StartX, values().StartY,
                                                         values().EndX, values().EndY, 10, 10);
        ASSERT_TRUE(run("BIDCOPY", {}));
        EXPECT_TRUE(
            samePixels(window->selectionImage(), pictureRect(taken.x, taken.y, taken.w, taken.h)));
        EXPECT_TRUE(samePixels(imagePixels(clipboardImage("image/png")),
                               pictureRect(taken.x, taken.y, taken.w, taken.h)));
        // Edit mode and the client size are put back so that the next sequence starts from the
        // same state.
        if (checked("PAINT")) {
            trigger("PAINT");
        }
        resizeClient(120, 90);
    }
}

TEST_F(ClipFrameTest, AClipSaveAfterAZoomRoundTripWritesThePixelsWithoutTheFrame) {
    inFolder(dir.path());
    trigger("BIDCUT");
    drag({{2, 3}, {7, 8}});
    trigger("BAI2");
    trigger("BIEWSTD");
    ASSERT_TRUE(run("BMPSAVE", {chooseName(QStringLiteral("BIDCUT.BMP"))}));
    const QImage saved(QString::fromStdString(dir.file("BIDCUT.BMP")));
    // Both corners belong to the selection: 2 to 7 and 3 to 8 make 6 x 6 pixels.
    EXPECT_TRUE(samePixels(imagePixels(saved), pictureRect(2, 3, 6, 6)));
}

} // namespace
} // namespace tavo::test
