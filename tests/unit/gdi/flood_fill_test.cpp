/*
 * Tests Surface::floodFill on small drawn pictures, where the result can be seen, and on mazes and
 * random pictures, where a plain breadth-first walk gives the expected pixels and area. The fill
 * spreads over the four direct neighbours through any colour but the boundary, and returns the
 * bounding rectangle of the pixels it went over.
 */
#include "platform/gdi/surface.h"

#include "tests/unit/gdi/surface_fixtures.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>

namespace tavo::gdi {
namespace {

using testing::art;
using testing::kInk;
using testing::kPaper;
using Art = std::vector<std::string>;

constexpr std::uint32_t kRed = 0x000000FFu;

// The fill worked out by a breadth-first walk over the four neighbours, and the rectangle
// of the pixels it went over.
Surface referenceFill(Surface surface, IntPoint start, std::uint32_t boundary, std::uint32_t fill,
                      IntRect& area) {
    // Set first, so that a start outside or on the boundary reports an empty area.
    area = {};
    if (!surface.contains(start.x, start.y) || surface.pixel(start.x, start.y) == boundary)
        return surface;
    std::int32_t left = start.x, top = start.y, right = start.x, bottom = start.y;
    // Colour alone cannot tell which pixels are done, since the fill may differ from the boundary;
    // without marks the walk would never end. The elements are char because the loop takes a
    // reference to one.
    std::vector<char> seen(std::size_t(surface.width() * surface.height()), 0);
    std::deque<IntPoint> queue{start};
    seen[std::size_t(start.y * surface.width() + start.x)] = 1;
    while (!queue.empty()) {
        const IntPoint p = queue.front();
        queue.pop_front();
        surface.setPixel(p.x, p.y, fill);
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
        for (const IntPoint n : {IntPoint{p.x - 1, p.y}, IntPoint{p.x + 1, p.y},
                                 IntPoint{p.x, p.y - 1}, IntPoint{p.x, p.y + 1}}) {
            if (!surface.contains(n.x, n.y))
                continue;
            char& mark = seen[std::size_t(n.y * surface.width() + n.x)];
            // A filled pixel is already marked, so the colour test only ever sees colours from
            // before the fill.
            if (mark || surface.pixel(n.x, n.y) == boundary)
                continue;
            // Marked when queued, not when taken out, so no pixel enters the queue twice.
            mark = 1;
            queue.push_back(n);
        }
    }
    // The edges are inclusive, hence the + 1.
    area = {left, top, right - left + 1, bottom - top + 1};
    return surface;
}

void expectFillLikeReference(const Surface& start, IntPoint seed, std::uint32_t boundary,
                             std::uint32_t fill) {
    Surface surface = start;
    const IntRect changed = surface.floodFill(seed, boundary, fill);
    IntRect area;
    const Surface expected = referenceFill(start, seed, boundary, fill, area);
    // A failure here leaves only this helper; the calling test goes on with its next seed.
    ASSERT_TRUE(testing::samePixels(surface, expected)) << seed.x << "," << seed.y;
    EXPECT_EQ(changed, area) << seed.x << "," << seed.y;
}

TEST(FloodFill, FillsTheEnclosedAreaOnly) {
    Surface surface = testing::fromArt({
        "..........",
        ".######...",
        ".#....#...",
        ".#.##.#...",
        ".#....#...",
        ".######...",
    });
    // Columns 2 to 5 and rows 2 to 4. The two ink pixels in the middle are inside the rectangle
    // though the fill goes round them.
    EXPECT_EQ(surface.floodFill({2, 2}, kInk, kInk), (IntRect{2, 2, 4, 3}));
    EXPECT_EQ(art(surface), (Art{
                                "..........",
                                ".######...",
                                ".######...",
                                ".######...",
                                ".######...",
                                ".######...",
                            }));
}

TEST(FloodFill, AStartOnTheBoundaryColourOrOutsideFillsNothing) {
    Surface surface = testing::fromArt({"#..", "...", "..."});
    const Surface before = surface;
    // The first start is on ink; the other three are one step beyond the left, right and bottom
    // edges.
    EXPECT_TRUE(surface.floodFill({0, 0}, kInk, kInk).empty());
    EXPECT_TRUE(surface.floodFill({-1, 1}, kInk, kInk).empty());
    EXPECT_TRUE(surface.floodFill({3, 0}, kInk, kInk).empty());
    EXPECT_TRUE(surface.floodFill({1, 3}, kInk, kInk).empty());
    EXPECT_TRUE(testing::samePixels(surface, before));
}

TEST(FloodFill, ThePixelOfTheFirstClickOfADoubleClickStopsTheFill) {
    Surface surface = testing::paperSurface(8, 8);
    surface.drawFilledBox({3, 3}, {3, 3}, {kInk, PenStyle::Solid, RasterOp::CopyPen}); // a click
    EXPECT_TRUE(surface.floodFill({3, 3}, kInk, kInk).empty());
}

TEST(FloodFill, ARegionTouchingEveryBorderAroundAClosedBox) {
    Surface surface = testing::fromArt({
        "......",
        ".####.",
        ".#..#.",
        ".####.",
        "......",
    });
    // Starts in the bottom right corner and has to go all the way round. The two pixels inside the
    // box stay paper.
    EXPECT_EQ(surface.floodFill({5, 4}, kInk, kInk), (IntRect{0, 0, 6, 5}));
    EXPECT_EQ(art(surface), (Art{"######", "######", "##..##", "######", "######"}));
}

TEST(FloodFill, DiagonalGapsDoNotLeak) {
    Surface surface = testing::fromArt({"...#", "..#.", ".#..", "#..."});
    // The ink runs along a diagonal, so the two halves touch only corner to corner and the lower
    // one stays as it was.
    surface.floodFill({0, 0}, kInk, kInk);
    EXPECT_EQ(art(surface), (Art{"####", "###.", "##..", "#..."}));
}

// A maze of corridors one pixel wide, carved as a random spanning tree of a grid of cells.
Surface maze(std::int32_t cellsX, std::int32_t cellsY, unsigned seed) {
    // Cell (x, y) is the pixel (2x, 2y), with one pixel of wall between neighbours: 40 x 25 cells
    // make 79 x 49 pixels.
    Surface surface(2 * cellsX - 1, 2 * cellsY - 1, kInk);
    std::mt19937 random(seed);
    std::vector<char> visited(std::size_t(cellsX * cellsY), 0);
    std::vector<IntPoint> stack{{0, 0}};
    visited[0] = 1;
    surface.setPixel(0, 0, kPaper);
    while (!stack.empty()) {
        const IntPoint c = stack.back();
        std::vector<IntPoint> next;
        for (const IntPoint n : {IntPoint{c.x - 1, c.y}, IntPoint{c.x + 1, c.y},
                                 IntPoint{c.x, c.y - 1}, IntPoint{c.x, c.y + 1}}) {
            if (n.x >= 0 && n.y >= 0 && n.x < cellsX && n.y < cellsY &&
                !visited[std::size_t(n.y * cellsX + n.x)])
                next.push_back(n);
        }
        // A dead end: go back to the cell before it. Each cell is entered once, so the corridors
        // have no loops and connect all cells.
        if (next.empty()) {
            stack.pop_back();
            continue;
        }
        const IntPoint n = next[random() % next.size()];
        visited[std::size_t(n.y * cellsX + n.x)] = 1;
        // The sum is the midpoint of the two cell pixels: cells (3, 1) and (4, 1) are at (6, 2)
        // and (8, 2), with the wall at (7, 2).
        surface.setPixel(c.x + n.x, c.y + n.y, kPaper); // the wall between the two cells
        surface.setPixel(2 * n.x, 2 * n.y, kPaper);
        stack.push_back(n);
    }
    return surface;
}

TEST(FloodFill, FollowsAOnePixelMazeFromEveryCorner) {
    const Surface start = maze(40, 25, 5);
    // All coordinates are even, so each seed is a cell and never a wall.
    for (const IntPoint seed :
         {IntPoint{0, 0}, IntPoint{78, 0}, IntPoint{0, 48}, IntPoint{78, 48}, IntPoint{40, 24}}) {
        expectFillLikeReference(start, seed, kInk, kInk);
        // With red as the fill, finished pixels do not look like the boundary and cannot stop the
        // fill by their colour.
        expectFillLikeReference(start, seed, kInk, kRed);
    }
}

TEST(FloodFill, RandomPicturesEqualTheReferenceAlsoWithAnotherFillColour) {
    std::mt19937 random(17);
    for (int round = 0; round < 60; ++round) {
        const auto w = std::int32_t(1 + random() % 40);
        const auto h = std::int32_t(1 + random() % 30);
        Surface start(w, h, kPaper);
        // The percentage of pixels that are not paper, 0 to 59. About a third of those are red,
        // which does not stop the fill.
        const auto density = unsigned(random() % 60);
        for (std::int32_t y = 0; y < h; ++y)
            for (std::int32_t x = 0; x < w; ++x)
                if (random() % 100 < density)
                    start.setPixel(x, y, random() % 3 == 0 ? kRed : kInk);
        // Within the surface but possibly on ink, where both fills must do nothing.
        const IntPoint seed{std::int32_t(random() % unsigned(w)),
                            std::int32_t(random() % unsigned(h))};
        expectFillLikeReference(start, seed, kInk, kInk);
        // Filling with a colour other than the boundary, also one already on the surface.
        expectFillLikeReference(start, seed, kInk, kRed);
        // Painting paper on paper changes no pixel, but the area gone over must still be reported.
        expectFillLikeReference(start, seed, kInk, kPaper);
    }
}

} // namespace
} // namespace tavo::gdi
