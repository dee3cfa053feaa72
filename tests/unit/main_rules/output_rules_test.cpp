#include "ui/main/output_rules.h"

#include <gtest/gtest.h>

namespace tavo::output {
namespace {

TEST(BmpTargetName, ReplacesTheLastThreeCharactersWhateverTheyAre) {
    const struct {
        const char* bid;
        const char* bmp;
    } cases[] = {
        {"/pic/CAT.BID", "/pic/CAT.BMP"},
        {"/pic/cat.bid", "/pic/cat.BMP"},
        {"/pic/X.B", "/pic/BMP"},           // the dot goes with them
        {"/pic/dog.BIDX", "/pic/dog.BBMP"}, // only three
        {"AB", "BMP"},
        {"", "BMP"},
        {"/pic/猫.画像", "/pic/猫BMP"},   // characters of three bytes each count once
        {"/pic/a.\xff\xfe", "/pic/aBMP"}, // bytes of no character count one each
        {"/pic/a.é", "/pic/BMP"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bmpTargetName(c.bid), c.bmp) << c.bid;
    }
}

TEST(SelectionRect, BothCornersIncludedWhicheverWayItWasDragged) {
    const struct {
        float sx, sy, ex, ey;
        gdi::IntRect want;
    } cases[] = {
        {0, 0, 0, 0, {0, 0, 1, 1}},                                          // before any drag
        {10, 20, 13, 25, {10, 20, 4, 6}},  {13, 25, 10, 20, {10, 20, 4, 6}}, // dragged up and left
        {13, 20, 10, 25, {10, 20, 4, 6}},  {-5, -3, 2, 1, {0, 0, 3, 2}},     // cut to the picture
        {60, 30, 70, 45, {60, 30, 4, 10}}, {70, 45, 90, 50, {0, 0, 0, 0}},   // wholly outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(selectionRect(c.sx, c.sy, c.ex, c.ey, 64, 40), c.want)
            << c.sx << "," << c.sy << " - " << c.ex << "," << c.ey;
    }
}

TEST(FittedOuterSize, ThePicturePlusTheAllowanceEachWayCutToTheWorkArea) {
    const OuterSize area{1280, 1000};
    const struct {
        OuterSize outer;
        int clientWidth, clientHeight;
        int pictureWidth, pictureHeight;
        OuterSize want;
    } cases[] = {
        {{400, 345}, 398, 300, 64, 40, {66, 85}},        // smaller: the allowance kept both ways
        {{66, 85}, 64, 40, 64, 40, {66, 85}},            // fitted again: the same
        {{400, 345}, 398, 300, 1278, 955, {1280, 1000}}, // exactly the work area
        {{400, 345}, 398, 300, 99999, 9999, {1280, 1000}},
        // Cut on one axis: the other allows for the bar the cut axis shows.
        {{400, 345}, 398, 300, 640, 9999, {642 + 17, 1000}},
        {{400, 345}, 398, 300, 3000, 200, {1280, 245 + 17}},
        {{1280, 262}, 1278, 217, 3000, 200, {1280, 262}}, // fitted again: the same
        // The bar's 17 pixels push the other axis past the work area too: both are cut.
        {{400, 345}, 398, 300, 3000, 950, {1280, 1000}},
        {{400, 345}, 398, 300, 1270, 9999, {1280, 1000}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fittedOuterSize(c.outer, c.clientWidth, c.clientHeight, c.pictureWidth,
                                  c.pictureHeight, area, {}),
                  c.want)
            << c.pictureWidth << " x " << c.pictureHeight;
    }
}

TEST(FittedOuterSize, WithoutAPictureTheSmallestUsableWindow) {
    const OuterSize smallest{260, 45};
    EXPECT_EQ(fittedOuterSize({400, 345}, 398, 300, 0, 0, {1280, 1000}, smallest), smallest);
    EXPECT_EQ(fittedOuterSize({260, 45}, 258, 0, 0, 0, {1280, 1000}, smallest), smallest);
    EXPECT_EQ(fittedOuterSize({400, 345}, 398, 300, 64, 40, {1280, 1000}, smallest),
              (OuterSize{66, 85}))
        << "a picture's window is the picture's size";
}

} // namespace
} // namespace tavo::output
