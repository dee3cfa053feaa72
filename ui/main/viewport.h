#pragma once

#include <cstdint>
#include <iterator>

// The arithmetic of the picture area: scroll ranges, which bars show, where the bars go and
// how keys and the wheel move the scroll values. No widgets here; the main window applies
// the results.
namespace tavo::view {

// Thickness of both scroll bars and the side of the corner button, in pixels.
inline constexpr int kBarThickness = 17;

// The maximum of a scroll bar for content of the given extent in a client area of the given
// extent: content - client + 17, rounded to the nearest integer (halves to even). It is
// negative when the content is more than 17 pixels smaller than the client area.
int scrollMaximum(double content, int client);

// A bar shows while the client area is smaller than the content. The other bar's 17 pixels
// are not counted.
bool barShown(double content, int client);

// The corner button shows when both bars show and hides when both hide; with one bar it
// stays as it is.
enum class CornerButton { Show, Hide, Unchanged };
CornerButton cornerButtonRule(bool horizontalShown, bool verticalShown);

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Geometry&, const Geometry&) = default;
};

// Where the bars and the corner button go after the client area became clientWidth x
// clientHeight. Only what changes with the size is set: the horizontal bar's width and top,
// the vertical bar's left and, while the client area is more than 20 pixels high, its
// height; the rest keeps the values passed in. A width that would fall below 0 (a client
// area narrower than 17 pixels) is 0.
struct BarLayout {
    Geometry horizontal;
    Geometry vertical;
    int buttonX = 0;
    int buttonY = 0;
};
BarLayout layoutBars(int clientWidth, int clientHeight, const Geometry& horizontal,
                     const Geometry& vertical);

// Scroll values and maxima of the two bars.
struct ScrollPair {
    int horizontal = 0;
    int vertical = 0;
    friend bool operator==(const ScrollPair&, const ScrollPair&) = default;
};

// The keys the picture area answers; they move by one pixel, not by the bars' small step.
enum class ScrollKey { End, Home, Up, Down, Right, Left };
// End takes both values to their maxima (negative ones included), Home to 0; an arrow moves
// one value by 1 unless it is already at 0 (Up, Left) or at its maximum (Down, Right).
ScrollPair keyScroll(ScrollKey key, ScrollPair values, ScrollPair maxima);

// The value after the wheel turned by steps small steps (positive towards the end). It moves
// no further than 0 or the maximum, and a value already there or beyond stays.
int wheelScroll(int value, int maximum, int steps, int smallStep);

// A wheel notch scrolls the platform's wheel-scroll lines of this many pixels each.
inline constexpr int kWheelLinePixels = 20;

// How far Page Up and Page Down move: the visible extent less one small step, so that a
// strip of what was seen stays in view; at least 1.
int pageStep(int visibleExtent, int smallStep);

// The zoom levels Ctrl+wheel steps through, smallest first: the five zoom commands and the
// standard view (natural size) in between.
inline constexpr float kZoomLadder[] = {0.25f, 0.33f, 0.5f, 0.67f, 1.0f, 2.0f};
inline constexpr int kStandardLevel = 4;
inline constexpr int kZoomLevels = int(std::size(kZoomLadder));
// The level whose factor lies nearest to the ratio of the shown picture to the picture.
int nearestZoomLevel(double shownRatio);
// The level notches away from level (positive: larger), kept within the ladder.
int zoomLevelAfter(int level, int notches);

// The extent of a picture side after a zoom by the single-precision factor, unrounded.
double zoomedExtent(std::int32_t size, float zoom);

} // namespace tavo::view
