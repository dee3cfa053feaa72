/*
 * Checks the arithmetic behind a scrolled and zoomed picture view: how far each bar can go, when
 * it is shown, where bars and corner button lie, and how keys, wheel and zoom change the values.
 * The rules are plain functions of numbers, so no window is needed. A scroll maximum comes from
 * the content and client sizes, and the key and wheel rules then take it as their limit. It may be
 * negative when the picture is smaller than the view, and many cases here pin down what happens
 * then.
 */
#include "ui/main/viewport.h"

#include <gtest/gtest.h>

namespace tavo::view {
namespace {

struct RangeCase {
    // A double, because a zoomed side may have a fraction, which matters to whether the bar is
    // shown.
    double content;
    int client;
    int maximum;
    bool shown;
};

// The maximum is the rounded content less the client size without the 17 pixels of the other bar:
// 1000 - (257 - 17) = 760. Visibility compares the unrounded content with the full client size, so
// the two rules disagree between 240 and 257.
TEST(Viewport, RangeAndVisibilityRules) {
    const RangeCase cases[] = {
        {64, 257, -176, false}, // smaller: a negative maximum, set as it is
        {0, 257, -240, false},  // no picture
        {257, 257, 17, false},  // exactly as wide: hidden although the maximum is 17
        {240, 257, 0, false},   // wide up to the other bar
        {258, 257, 18, true},   // one pixel more shows the bar
        {257.5, 257, 18, true}, // a zoomed extent counts before rounding (17.5 to even)
        {258.5, 257, 18, true}, // 18.5 rounds to even as well
        {1000, 257, 760, true}, {99999, 257, 99759, true},
        {10, 0, 27, true}, // a client area of no width
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.content << " in " << c.client);
        EXPECT_EQ(scrollMaximum(c.content, c.client), c.maximum);
        EXPECT_EQ(barShown(c.content, c.client), c.shown);
    }
}

TEST(Viewport, ScrollingToTheMaximumPutsTheLastColumnAgainstTheOtherBar) {
    const int client = 257, content = 1000;
    const int offset = scrollMaximum(content, client);
    // With the offset at 760, 240 pixels of content remain, which is the client width of 257 less
    // the bar.
    EXPECT_EQ(content - offset, client - kBarThickness);
}

// With a single bar shown the rule asks for no change, so the button keeps the state it had
// before.
TEST(Viewport, CornerButtonFollowsBothBarsAndOnlyBoth) {
    EXPECT_EQ(cornerButtonRule(true, true), CornerButton::Show);
    EXPECT_EQ(cornerButtonRule(false, false), CornerButton::Hide);
    EXPECT_EQ(cornerButtonRule(true, false), CornerButton::Unchanged);
    EXPECT_EQ(cornerButtonRule(false, true), CornerButton::Unchanged);
}

// The bars keep their thickness and move to the edges: 400 - 17 = 383 and 300 - 17 = 283. The
// corner button takes the square left between them.
TEST(Viewport, BarsFollowTheClientEdges) {
    const Geometry horizontal{0, 144, 241, 17};
    const Geometry vertical{240, 0, 17, 145};
    const BarLayout layout = layoutBars(400, 300, horizontal, vertical);
    EXPECT_EQ(layout.horizontal, (Geometry{0, 283, 383, 17}));
    EXPECT_EQ(layout.vertical, (Geometry{383, 0, 17, 283}));
    EXPECT_EQ(layout.buttonX, 383);
    EXPECT_EQ(layout.buttonY, 283);
}

// At height 20 just 3 pixels would be left and the old height of 145 stays; at 21 the 4 pixels
// left are used. The horizontal bar's position follows the client area in either case.
TEST(Viewport, LowClientAreaKeepsTheVerticalBarsHeight) {
    const Geometry horizontal{0, 144, 241, 17};
    const Geometry vertical{240, 0, 17, 145};
    EXPECT_EQ(layoutBars(400, 20, horizontal, vertical).vertical, (Geometry{383, 0, 17, 145}));
    EXPECT_EQ(layoutBars(400, 21, horizontal, vertical).vertical, (Geometry{383, 0, 17, 4}));
    EXPECT_EQ(layoutBars(400, 20, horizontal, vertical).horizontal.y, 3);
}

// The width is held at 0, but the vertical bar's position is not held: 10 - 17 = -7.
TEST(Viewport, NarrowClientAreaGivesTheHorizontalBarNoWidth) {
    const BarLayout layout = layoutBars(10, 100, {0, 0, 50, 17}, {0, 0, 17, 50});
    EXPECT_EQ(layout.horizontal.width, 0);
    EXPECT_EQ(layout.vertical.x, -7);
}

struct KeyCase {
    ScrollKey key;
    ScrollPair values;
    ScrollPair maxima;
    ScrollPair expected;
};

// End takes the maxima as they are, even negative ones, while the single steps must neither pass
// an end nor jump to a negative maximum.
TEST(Viewport, KeysMoveOnePixelAndStopAtTheEnds) {
    const ScrollPair maxima{30, 20};
    const KeyCase cases[] = {
        {ScrollKey::End, {3, 4}, maxima, {30, 20}},
        {ScrollKey::End, {0, 0}, {-176, -103}, {-176, -103}}, // small picture: negative values
        {ScrollKey::Home, {30, 20}, maxima, {0, 0}},
        {ScrollKey::Home, {-176, -103}, {-176, -103}, {0, 0}},
        {ScrollKey::Up, {5, 7}, maxima, {5, 6}},
        {ScrollKey::Up, {5, 0}, maxima, {5, 0}},
        {ScrollKey::Down, {5, 7}, maxima, {5, 8}},
        {ScrollKey::Down, {5, 20}, maxima, {5, 20}},
        {ScrollKey::Right, {5, 7}, maxima, {6, 7}},
        {ScrollKey::Right, {30, 7}, maxima, {30, 7}},
        {ScrollKey::Left, {5, 7}, maxima, {4, 7}},
        {ScrollKey::Left, {0, 7}, maxima, {0, 7}},
        {ScrollKey::Down, {0, 0}, {-176, -103}, {0, 0}},     // nothing to scroll
        {ScrollKey::Up, {0, -103}, {-176, -103}, {0, -103}}, // below 0 after End: Up stays
    };
    for (const KeyCase& c : cases) {
        // The key is cast since a scoped enum has no stream output of its own.
        SCOPED_TRACE(testing::Message() << "key " << int(c.key) << " at " << c.values.horizontal
                                        << "," << c.values.vertical);
        EXPECT_EQ(keyScroll(c.key, c.values, c.maxima), c.expected);
    }
}

TEST(Viewport, WheelMovesBySmallStepsWithinTheRange) {
    EXPECT_EQ(wheelScroll(0, 100, 1, 5), 5);
    EXPECT_EQ(wheelScroll(10, 100, 3, 5), 25);
    EXPECT_EQ(wheelScroll(98, 100, 1, 5), 100);
    EXPECT_EQ(wheelScroll(100, 100, 1, 5), 100);
    EXPECT_EQ(wheelScroll(3, 100, -1, 5), 0);
    EXPECT_EQ(wheelScroll(0, 100, -1, 5), 0);
    // Simply limiting the result to the maximum would give -50 here; the value has to stay at 0.
    EXPECT_EQ(wheelScroll(0, -50, 1, 5), 0);      // a picture smaller than the client area
    EXPECT_EQ(wheelScroll(-50, -50, -1, 5), -50); // after End on such a picture
}

TEST(Viewport, ZoomFactorsAreSinglePrecisionValuesNotFractions) {
    // 0.33f and 0.67f are not 1/3 and 2/3: a 3000-pixel side gives 990 and 2010 pixels.
    EXPECT_NEAR(zoomedExtent(3000, 0.33f), 990.0, 1e-3);
    // The float nearest to 0.33 is slightly larger, so the product is about 990.00004.
    EXPECT_NE(zoomedExtent(3000, 0.33f), 990.0); // the float's own value, not 0.33
    EXPECT_NEAR(zoomedExtent(3000, 0.67f), 2010.0, 1e-3);
    EXPECT_EQ(zoomedExtent(640, 0.25f), 160.0);
    EXPECT_EQ(zoomedExtent(640, 2.0f), 1280.0);
    EXPECT_EQ(zoomedExtent(99999, 2.0f), 199998.0);
}

// A page is the visible length less one small step, 143 - 5 = 138, and at least 1 so that paging
// still moves in a tiny view.
TEST(Viewport, PageStepLeavesOneSmallStepOfWhatWasSeen) {
    EXPECT_EQ(pageStep(143, 5), 138);
    EXPECT_EQ(pageStep(5, 5), 1);
    EXPECT_EQ(pageStep(0, 5), 1);
}

TEST(Viewport, ZoomLadderRunsFromAQuarterToTwiceWithTheStandardViewBetween) {
    const std::pair<double, int> shown[] = {
        {0.25, 0}, {0.3325, 1}, {0.5, 2}, {0.67, 3}, {1.0, 4}, {2.0, 5}, {0.26, 0}, {1.9, 5},
    };
    for (const auto& [ratio, level] : shown) {
        // Ratios between two levels go to the nearer one: 0.26 to level 0, 1.9 to level 5.
        EXPECT_EQ(nearestZoomLevel(ratio), level) << ratio;
    }
    EXPECT_EQ(kZoomLadder[kStandardLevel], 1.0f);
    EXPECT_EQ(zoomLevelAfter(kStandardLevel, 1), 5);
    EXPECT_EQ(zoomLevelAfter(kStandardLevel, -2), 2);
    EXPECT_EQ(zoomLevelAfter(5, 3), 5);
    EXPECT_EQ(zoomLevelAfter(0, -1), 0);
    // A very large step count must also end at the first level.
    EXPECT_EQ(zoomLevelAfter(2, -1000000000), 0);
}

} // namespace
} // namespace tavo::view
