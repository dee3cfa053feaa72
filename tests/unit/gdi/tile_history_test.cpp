#include "platform/gdi/tile_history.h"

#include "tests/unit/gdi/mono_fixtures.h"
#include "tests/unit/gdi/tiled_fixtures.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <random>
#include <variant>

namespace tavo::gdi {
namespace {

constexpr std::uint32_t kBack = 0x00F0E0D0u;
constexpr std::uint32_t kFore = 0x00102030u;
constexpr Pen kCopy{0x000000FFu, PenStyle::Solid, RasterOp::CopyPen};
constexpr Pen kBand{0x0000FF00u, PenStyle::Solid, RasterOp::NotXorPen};

using testing::pixelsOf;

// One drawing of a command: a shape, a rubber band step of a filled box or a flood fill.
struct ShapeDrawing {
    Shape shape;
    IntPoint a, b;
    Pen pen;
};
struct BandDrawing {
    IntPoint a, from, to;
};
struct FillDrawing {
    IntPoint start;
    std::uint32_t boundary, fill;
};
using Drawing = std::variant<ShapeDrawing, BandDrawing, FillDrawing>;
using Command = std::vector<Drawing>;

template <typename Target> void draw(Target& target, const Drawing& drawing) {
    if (const auto* s = std::get_if<ShapeDrawing>(&drawing)) {
        if constexpr (std::is_same_v<Target, Surface>) {
            drawShape(target, s->shape, s->a, s->b, s->pen);
        } else {
            target.drawShape(s->shape, s->a, s->b, s->pen);
        }
    } else if (const auto* band = std::get_if<BandDrawing>(&drawing)) {
        target.replaceFilledBox(band->a, band->from, band->to, kBand);
    } else {
        const auto& fill = std::get<FillDrawing>(drawing);
        target.floodFill(fill.start, fill.boundary, fill.fill);
    }
}

IntPoint randomPoint(std::mt19937& random, std::int32_t w, std::int32_t h) {
    return {std::int32_t(random() % std::uint32_t(w + 6)) - 3,
            std::int32_t(random() % std::uint32_t(h + 6)) - 3};
}

// A drawing command as the tools give them: rubber bands, then the final shape; now and then
// a flood fill. Each writes into the surface.
Command randomCommand(std::mt19937& random, const TiledSurface& surface, bool fills) {
    const std::int32_t w = surface.width();
    const std::int32_t h = surface.height();
    const IntPoint a{std::int32_t(random() % std::uint32_t(w)),
                     std::int32_t(random() % std::uint32_t(h))};
    if (fills && random() % 12 == 0) {
        std::uint32_t start = 0;
        surface.read({a.x, a.y, 1, 1}, &start, 1);
        return {FillDrawing{a, start == kFore ? kBack : kFore, std::uint32_t(random()) & 0xFFFFFF}};
    }
    Command command;
    IntPoint end = randomPoint(random, w, h);
    const auto shape = Shape(random() % 3);
    for (auto band = random() % 3; band > 0; --band) {
        const IntPoint to = randomPoint(random, w, h);
        if (shape == Shape::FilledBox) {
            command.push_back(BandDrawing{a, end, to});
        } else {
            command.push_back(ShapeDrawing{shape, a, end, kBand});
            command.push_back(ShapeDrawing{shape, a, to, kBand});
        }
        end = to;
    }
    command.push_back(ShapeDrawing{shape, a, end, kBand});
    command.push_back(
        ShapeDrawing{shape, a, {a.x + 1 + std::int32_t(random() % 9), a.y - 4}, kCopy});
    return command;
}

void run(TileHistory& history, TiledSurface& surface, const Command& command) {
    history.openStep(surface);
    for (const Drawing& drawing : command) {
        draw(surface, drawing);
    }
    history.closeStep();
}

// The picture as loaded with the commands drawn on it afresh.
std::vector<std::uint32_t> replayed(const MonoBitmap& picture, const std::vector<Command>& done) {
    Surface whole = Surface::fromMono(picture, kBack, kFore);
    for (const Command& command : done) {
        for (const Drawing& drawing : command) {
            draw(whole, drawing);
        }
    }
    return pixelsOf(whole);
}

TEST(TileHistory, UndoAndRedoGiveThePixelsOfReplayingTheCommandsLeft) {
    struct Case {
        std::int32_t w, h, tile;
        bool fills;
    };
    // Tiles with a narrow last column and row, of one pixel, larger than the picture; with
    // and without flood fills.
    const Case cases[] = {
        {50, 37, 7, false}, {41, 29, 8, true}, {9, 7, 1, false}, {16, 12, 64, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " in tiles of " << c.tile
                                          << (c.fills ? " with fills" : ""));
        const auto picture =
            std::make_shared<const MonoBitmap>(testing::strokePicture(c.w, c.h, unsigned(c.h)));
        TiledSurface surface(picture, kBack, kFore, c.tile);
        TileHistory history;
        std::vector<Command> done;
        std::vector<Command> undone;
        std::size_t undoable = 0; // the steps of done the history can still take back
        std::mt19937 random(unsigned(c.w));
        for (int action = 0; action < 250; ++action) {
            const auto roll = random() % 10;
            if (roll < 3) {
                const bool undid = !history.undo(surface).empty();
                ASSERT_EQ(undid, undoable > 0) << action;
                if (undid) {
                    undone.push_back(done.back());
                    done.pop_back();
                    --undoable;
                }
            } else if (roll < 5) {
                const bool redid = !history.redo(surface).empty();
                ASSERT_EQ(redid, !undone.empty()) << action;
                if (redid) {
                    done.push_back(undone.back());
                    undone.pop_back();
                    ++undoable;
                }
            } else {
                const Command command = randomCommand(random, surface, c.fills);
                run(history, surface, command);
                done.push_back(command);
                undone.clear();
                undoable = std::min(undoable + 1, TileHistory::kMaxSteps);
            }
            ASSERT_EQ(pixelsOf(surface), replayed(*picture, done)) << "after action " << action;
            ASSERT_EQ(history.undoSteps(), undoable) << action;
            ASSERT_EQ(history.redoSteps(), undone.size()) << action;
        }
    }
}

// A surface whose tiles of 8 x 8 pixels are all made, so that each kept tile costs 256 bytes.
struct MadeSurface {
    std::shared_ptr<const MonoBitmap> picture =
        std::make_shared<const MonoBitmap>(testing::strokePicture(40, 40, 3));
    TiledSurface surface{picture, kBack, kFore, 8};
    MadeSurface() { surface.drawShape(Shape::FilledBox, {0, 0}, {39, 39}, kBand); }
};
constexpr std::size_t kTileBytes = 8 * 8 * 4;

// Two pixels inside one tile.
Command dot(std::int32_t x, std::int32_t y) {
    return {ShapeDrawing{Shape::Line, {x, y}, {x + 1, y}, kCopy}};
}

TEST(TileHistory, KeepsTheLastStepsThatTheLimitsAllow) {
    struct Case {
        std::size_t steps, bytes, kept;
    };
    // Fewer steps than bytes allow, fewer bytes than steps allow.
    const Case cases[] = {{64, std::size_t(1) << 20, 64}, {100, 5 * kTileBytes, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.steps << " steps, " << c.bytes << " bytes");
        MadeSurface made;
        const auto before = pixelsOf(made.surface);
        TileHistory history(c.steps, c.bytes);
        std::vector<std::uint32_t> afterFirst;
        for (std::int32_t i = 0; i < 70; ++i) {
            run(history, made.surface, dot(i % 5 * 8 + 2, i / 5 % 5 * 8 + i / 25));
            if (i == 69 - std::int32_t(c.kept)) {
                afterFirst = pixelsOf(made.surface);
            }
        }
        EXPECT_EQ(history.undoSteps(), c.kept);
        EXPECT_LE(history.bytes(), c.bytes);
        while (history.canUndo()) {
            history.undo(made.surface);
        }
        EXPECT_EQ(pixelsOf(made.surface), afterFirst) << "the oldest steps went first";
        EXPECT_NE(pixelsOf(made.surface), before);
    }
}

TEST(TileHistory, AStepLargerThanTheLimitIsDroppedWithTheStepsBeforeItAndStillDrawn) {
    MadeSurface made;
    TileHistory history(64, 4 * kTileBytes);
    run(history, made.surface, dot(1, 1));
    run(history, made.surface, dot(1, 2));
    history.undo(made.surface);
    ASSERT_EQ(history.undoSteps(), 1u);
    const Command across{ShapeDrawing{Shape::Line, {0, 20}, {39, 20}, kCopy}}; // 5 tiles
    run(history, made.surface, across);
    EXPECT_FALSE(history.canUndo());
    EXPECT_FALSE(history.canRedo());
    EXPECT_EQ(history.bytes(), 0u);
    EXPECT_EQ(
        pixelsOf(made.surface),
        replayed(*made.picture,
                 {{ShapeDrawing{Shape::FilledBox, {0, 0}, {39, 39}, kBand}}, dot(1, 1), across}));
    // Steps after it are kept again.
    run(history, made.surface, dot(3, 3));
    EXPECT_EQ(history.undoSteps(), 1u);
}

TEST(TileHistory, AStepKeepsTheTilesItWroteIntoAndPictureTilesCostNothing) {
    MadeSurface made;
    TileHistory history;
    // A box outline over 5 x 5 tiles writes into the 16 around its edge, not the 9 inside.
    run(history, made.surface, {ShapeDrawing{Shape::Box, {2, 2}, {37, 37}, kCopy}});
    EXPECT_EQ(history.bytes(), 16 * kTileBytes);
    // Tiles that still showed the picture are kept as the picture: undoing gives them back
    // without 32-bit pixels.
    const auto picture = std::make_shared<const MonoBitmap>(testing::strokePicture(40, 40, 3));
    TiledSurface fresh(picture, kBack, kFore, 8);
    TileHistory second;
    run(second, fresh, {ShapeDrawing{Shape::Line, {0, 0}, {39, 0}, kCopy}});
    EXPECT_EQ(second.bytes(), 0u);
    EXPECT_EQ(fresh.tilesMade(), 5u);
    EXPECT_EQ(second.undo(fresh).size(), 5u) << "one rectangle for each tile put back";
    EXPECT_EQ(fresh.tilesMade(), 0u);
    EXPECT_EQ(second.bytes(), 5 * kTileBytes) << "the redo step holds the drawn tiles";
}

TEST(TileHistory, ADiagonalKeepsOnlyTheTilesOnIt) {
    MadeSurface made;
    const auto before = pixelsOf(made.surface);
    TileHistory history;
    run(history, made.surface, {ShapeDrawing{Shape::Line, {0, 0}, {39, 39}, kCopy}});
    EXPECT_EQ(history.bytes(), 5 * kTileBytes) << "the 5 tiles on the diagonal, not 25";
    history.undo(made.surface);
    EXPECT_EQ(pixelsOf(made.surface), before);
}

TEST(TileHistory, NothingIsUndoneWhileAStepIsOpenAndAnEmptyStepIsNoStep) {
    MadeSurface made;
    TileHistory history;
    run(history, made.surface, dot(5, 5));
    history.openStep(made.surface);
    made.surface.drawShape(Shape::Line, {9, 9}, {12, 9}, kBand);
    EXPECT_TRUE(history.undo(made.surface).empty());
    made.surface.drawShape(Shape::Line, {9, 9}, {12, 9}, kBand);
    history.closeStep();
    EXPECT_EQ(history.undoSteps(), 2u) << "a band drawn twice still wrote into its tile";
    run(history, made.surface, {ShapeDrawing{Shape::Line, {50, 50}, {60, 60}, kCopy}});
    EXPECT_EQ(history.undoSteps(), 2u) << "a drawing outside the surface";
    history.clear();
    EXPECT_FALSE(history.canUndo());
    EXPECT_EQ(history.bytes(), 0u);
}

// A copy of the surface (as the clipboard keeps) shares its tiles: taking steps back and doing
// them again on the surface leaves the copy as it was, before and after a flood fill.
TEST(TileHistory, UndoLeavesACopyOfTheSurfaceAlone) {
    MadeSurface made;
    TileHistory history;
    run(history, made.surface, {FillDrawing{{1, 1}, kFore, 0x00123456u}});
    run(history, made.surface, dot(3, 3));
    run(history, made.surface, {ShapeDrawing{Shape::Line, {0, 9}, {39, 30}, kCopy}});
    const TiledSurface copy = made.surface;
    const auto kept = pixelsOf(copy);
    history.undo(made.surface);
    history.undo(made.surface);
    EXPECT_EQ(pixelsOf(copy), kept);
    EXPECT_NE(pixelsOf(made.surface), kept);
    history.redo(made.surface);
    history.redo(made.surface);
    EXPECT_EQ(pixelsOf(made.surface), kept);
    run(history, made.surface, dot(20, 20));
    EXPECT_EQ(pixelsOf(copy), kept);
}

// The address space held to what the process holds now and headroom more, as on a machine
// out of memory, while it lives.
class AddressSpaceHeldShort {
public:
    explicit AddressSpaceHeldShort(rlim_t headroom) {
        EXPECT_EQ(::getrlimit(RLIMIT_AS, &m_before), 0);
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlimit limit{pages * rlim_t(::sysconf(_SC_PAGESIZE)) + headroom, m_before.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }
    ~AddressSpaceHeldShort() { ::setrlimit(RLIMIT_AS, &m_before); }
    AddressSpaceHeldShort(const AddressSpaceHeldShort&) = delete;
    AddressSpaceHeldShort& operator=(const AddressSpaceHeldShort&) = delete;

private:
    rlimit m_before{};
};

// On tiles, a fill first works out its area and then makes the tiles it changes: when they
// cannot be had, it has written nothing, and the surface, its tiles and the history (a step to
// undo, one to redo) are as they were.
TEST(TileHistory, AFillWithoutMemoryForItsTilesChangesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
#endif
    const auto picture = std::make_shared<const MonoBitmap>(MonoBitmap::blank(2048, 2048));
    TiledSurface surface(picture, kBack, kFore, 256); // 64 tiles, 16 MiB made
    TileHistory history;
    run(history, surface, dot(5, 5));
    run(history, surface, dot(300, 5));
    history.undo(surface);
    const auto before = pixelsOf(surface);
    const std::size_t bytes = history.bytes();
    history.openStep(surface);
    {
        // Room for the area's bits (16 KiB a tile), not for the tiles.
        const AddressSpaceHeldShort limit(rlim_t(4) << 20);
        EXPECT_THROW(surface.floodFill({100, 100}, kFore, 0x00123456u), std::bad_alloc);
    }
    history.closeStep();
    EXPECT_EQ(pixelsOf(surface), before);
    EXPECT_EQ(surface.tilesMade(), 1u);
    EXPECT_EQ(history.undoSteps(), 1u);
    EXPECT_EQ(history.redoSteps(), 1u);
    EXPECT_EQ(history.bytes(), bytes);
    history.redo(surface);
    std::uint32_t redone = 0;
    surface.read({300, 5, 1, 1}, &redone, 1);
    EXPECT_EQ(redone, kCopy.colour);
}

// The tools' fill, in its boundary colour, gives the tiles it covers pixels of their own as it
// walks: when they run out, every tile gets back what it held, and the history (a step to
// undo, one to redo) never heard of the fill.
TEST(TileHistory, AFillInItsBoundaryColourWithoutMemoryForItsTilesChangesNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
#endif
    const auto picture = std::make_shared<const MonoBitmap>(MonoBitmap::blank(8192, 8192));
    TiledSurface surface(picture, kBack, kFore, 256); // 1024 tiles of 8 KiB, 8 MiB of bits
    const Pen fore{kFore};
    TileHistory history;
    run(history, surface, {ShapeDrawing{Shape::Line, {5, 5}, {6, 5}, fore}});
    run(history, surface, {ShapeDrawing{Shape::Line, {300, 5}, {301, 5}, fore}});
    history.undo(surface);
    const std::size_t bytes = history.bytes();
    history.openStep(surface);
    {
        const AddressSpaceHeldShort limit(rlim_t(4) << 20);
        EXPECT_THROW(surface.floodFill({100, 100}, kFore, kFore), std::bad_alloc);
    }
    history.closeStep();
    EXPECT_EQ(surface.tilesMade(), 1u);
    EXPECT_EQ(history.undoSteps(), 1u);
    EXPECT_EQ(history.redoSteps(), 1u);
    EXPECT_EQ(history.bytes(), bytes);
    const auto pixel = [&](std::int32_t x, std::int32_t y) {
        std::uint32_t seen = 0;
        surface.read({x, y, 1, 1}, &seen, 1);
        return seen;
    };
    EXPECT_EQ(pixel(100, 100), kBack);
    EXPECT_EQ(pixel(8191, 8191), kBack);
    EXPECT_EQ(pixel(5, 5), kFore);
    history.redo(surface);
    EXPECT_EQ(pixel(300, 5), kFore);
}

} // namespace
} // namespace tavo::gdi
