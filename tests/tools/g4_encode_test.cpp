// Our Group 4 coder against libtiff's, byte for byte: T.6 leaves the coder no choice, so any
// difference is a fault (the decoders of other programs read the results in the peers tests).
#include "tests/tools/libtiff_g4.h"
#include "tools/bidconvert/g4_encode.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace tavo::bidconvert {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Picture {
    std::string name;
    std::int32_t width;
    std::vector<Bytes> rows;
};

std::size_t rowBytes(std::int32_t width) {
    return (std::size_t(width) + 7) / 8;
}

// The layout libtiff is given: any width, its rows in whole bytes.
BidLayout layoutOf(const Picture& picture) {
    BidLayout layout;
    layout.width = picture.width;
    layout.height = std::int32_t(picture.rows.size());
    layout.rowBytes = std::uint32_t(rowBytes(picture.width));
    return layout;
}

// The bytes an encoder makes of the picture; size is what its constructor takes.
template <class Encoder, class Size> Bytes encode(const Picture& picture, const Size& size) {
    Bytes out;
    Encoder encoder(size, [&](const std::uint8_t* data, std::size_t count) {
        out.insert(out.end(), data, data + count);
        return true;
    });
    for (const Bytes& row : picture.rows) {
        EXPECT_TRUE(encoder.addRow(row.data()));
    }
    EXPECT_TRUE(encoder.finish());
    return out;
}

// Rows of runs: each row alternates white and black runs drawn from lengths, so that the
// modes (pass, vertical, horizontal), the make-up codes and the long runs all occur.
Picture runs(std::string name, std::int32_t width, int height, std::vector<int> lengths,
             unsigned seed) {
    std::mt19937 random(seed);
    Picture picture{std::move(name), width, {}};
    for (int y = 0; y < height; ++y) {
        Bytes row(rowBytes(width), 0);
        bool black = random() % 2 == 0;
        for (std::int32_t x = 0; x < width;) {
            const int run = lengths[random() % lengths.size()];
            for (std::int32_t end = std::min(width, x + run); x < end; ++x) {
                if (black) {
                    row[std::size_t(x) / 8] |= std::uint8_t(0x80 >> (x % 8));
                }
            }
            black = !black;
        }
        picture.rows.push_back(row);
    }
    return picture;
}

Picture filled(std::string name, std::int32_t width, std::vector<std::uint8_t> pattern) {
    Picture picture{std::move(name), width, {}};
    for (const std::uint8_t byte : pattern) {
        picture.rows.emplace_back(rowBytes(width), byte);
    }
    return picture;
}

TEST(G4EncodeTest, CodesEveryPictureAsLibtiffDoes) {
    const std::vector<Picture> pictures = {
        filled("white", 64, {0, 0, 0}),
        filled("black", 64, {0xFF, 0xFF}),
        filled("a black row between white ones", 24, {0, 0xFF, 0, 0xFF, 0xFF, 0}),
        filled("alternate pixels", 96, {0x55, 0xAA, 0x55, 0x55, 0xAA}),
        filled("stripes of 4", 40, {0xF0, 0x0F, 0xF0, 0xF0}),
        runs("short runs", 64, 40, {1, 2, 3, 4}, 1),
        runs("text-like runs", 2480, 60, {1, 2, 3, 5, 8, 13, 30, 70, 200}, 2),
        runs("runs across make-up lengths", 6000, 30,
             {63, 64, 65, 127, 1728, 1792, 2559, 2560, 2561, 2623, 2624, 5000}, 3),
        runs("the widest rows", 100000, 4, {1, 7, 400, 3000, 20000}, 4),
        runs("any runs, odd bytes", 8 * 37, 50, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 40}, 5),
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(encode<G4Encoder>(picture, picture.width),
                  encode<test::LibtiffG4>(picture, layoutOf(picture)));
    }
}

// Rows that end a 64-bit word or the row in the middle of a run, one after the other so that
// each is coded against another; the bits past the width are all set and must not count.
Picture awkward(std::int32_t width) {
    Picture picture{"width " + std::to_string(width), width, {}};
    auto row = [&](auto black) {
        Bytes bits(rowBytes(width), 0xFF);
        for (std::int32_t x = 0; x < width; ++x) {
            if (!black(x)) {
                bits[std::size_t(x) / 8] &= std::uint8_t(~(0x80 >> (x % 8)));
            }
        }
        picture.rows.push_back(bits);
    };
    const auto near = [](std::int32_t x, std::int32_t edge) {
        return x >= edge - 2 && x < edge + 2;
    };
    row([](std::int32_t) { return false; });
    row([](std::int32_t) { return true; });
    row([](std::int32_t x) { return x % 2 == 1; });
    row([](std::int32_t x) { return x % 2 == 0; });
    row([](std::int32_t) { return false; });
    row([&](std::int32_t x) { return near(x, 64) || near(x, 128) || x == width - 1; });
    row([&](std::int32_t x) { return near(x % 64, 63) || x == 0; });
    row([&](std::int32_t x) { return x >= 63 && x < width - 1; });
    row([&](std::int32_t x) { return x == 0 || x == width - 1; });
    row([](std::int32_t) { return true; });
    row([](std::int32_t) { return false; });
    return picture;
}

TEST(G4EncodeTest, CodesRowsOfAnyWidthAsLibtiffDoes) {
    for (const std::int32_t width : {1, 2, 7, 8, 63, 64, 65, 127, 129, 2479, 99999}) {
        const Picture picture = awkward(width);
        SCOPED_TRACE(picture.name);
        EXPECT_EQ(encode<G4Encoder>(picture, picture.width),
                  encode<test::LibtiffG4>(picture, layoutOf(picture)));
    }
}

// The rows are coded in bands of some 128 KiB, each against the last row of the band before,
// on any number of threads: the stream must not show where one band ends.
TEST(G4EncodeTest, CodesPicturesOfManyBandsAsLibtiffDoesOnAnyThreads) {
    const std::vector<Picture> pictures = {
        runs("text-like page", 2480, 1800, {1, 2, 3, 5, 8, 13, 30, 70, 200}, 7),
        runs("the widest rows", 100000, 45, {1, 7, 400, 3000, 20000}, 8),
    };
    for (const Picture& picture : pictures) {
        const Bytes expected = encode<test::LibtiffG4>(picture, layoutOf(picture));
        for (const int threads : {0, 1, 3}) {
            SCOPED_TRACE(picture.name + ", threads " + std::to_string(threads));
            Bytes out;
            G4Encoder encoder(
                picture.width,
                [&](const std::uint8_t* data, std::size_t count) {
                    out.insert(out.end(), data, data + count);
                    return true;
                },
                threads);
            for (const Bytes& row : picture.rows) {
                ASSERT_TRUE(encoder.addRow(row.data()));
            }
            ASSERT_TRUE(encoder.finish());
            EXPECT_EQ(out, expected);
        }
    }
}

TEST(G4EncodeTest, ASinkThatRefusesStopsTheCoder) {
    const Picture picture = runs("noise", 2480, 400, {1, 2, 3}, 6);
    G4Encoder encoder(picture.width, [](const std::uint8_t*, std::size_t) { return false; });
    bool ok = true;
    for (const Bytes& row : picture.rows) {
        ok = encoder.addRow(row.data()) && ok;
    }
    EXPECT_FALSE(ok && encoder.finish());
}

} // namespace
} // namespace tavo::bidconvert
