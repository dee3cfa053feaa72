// Writes the sample pictures of the output peers test into a folder: surfaces of a given
// number of colours, a one-bit picture, and a one-bit picture drawn on in tiles, each as BMP and
// PNG, the way the save and copy commands encode them.
#include "platform/gdi/tiled_surface.h"
#include "platform/picture/bmp_write.h"
#include "platform/picture/mono_bmp.h"
#include "platform/picture/rows_png.h"
#include "tests/support/mono_bmp_file.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <string>

using namespace tavo;

namespace {

// The colour of number i: red i mod 256, green i / 256, blue 37 i mod 256 (screen order).
std::uint32_t colourNumber(int i) {
    return std::uint32_t(i & 0xFF) | std::uint32_t(i >> 8) << 8 |
           std::uint32_t(i * 37 & 0xFF) << 16;
}

bool save(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    return !bytes.isEmpty() && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

picture::ByteSink appendTo(QByteArray& bytes) {
    return [&bytes](const std::uint8_t* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
        return true;
    };
}

bool saveBoth(const std::string& name, const gdi::RowSpans& rows,
              const std::vector<std::uint32_t>& preferred = {}) {
    QByteArray bmp;
    QByteArray png;
    return picture::writeRowsBmp(rows, appendTo(bmp), preferred) && save(name + ".bmp", bmp) &&
           picture::writeRowsPng(rows, appendTo(png), preferred) && save(name + ".png", png);
}

// The one-bit picture of the samples: foreground where (13 x + 5 y) mod 3 is 0; the padding
// bits are set, and must not show.
gdi::MonoBitmap samplePicture(std::int32_t width, std::int32_t height) {
    gdi::MonoBitmap bitmap = gdi::MonoBitmap::blank(width, height);
    std::fill(bitmap.bits.begin(), bitmap.bits.end(), std::uint8_t(0xFF));
    for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
            bitmap.setPixel(x, y, (13 * x + 5 * y) % 3 == 0);
        }
    }
    return bitmap;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: output_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    // Pixel (x, y) of a surface of n colours: colour number (y w + x) 7 mod n.
    for (int colours : {2, 3, 16, 17, 256, 257}) {
        for (auto [width, height] : {std::pair{13, 41}, std::pair{64, 9}}) {
            gdi::Surface surface(width, std::max(height, colours / width + 2));
            for (std::int32_t y = 0; y < surface.height(); ++y) {
                for (std::int32_t x = 0; x < width; ++x) {
                    surface.setPixel(x, y, colourNumber(int((y * width + x) * 7 % colours)));
                }
            }
            const std::string name = folder + "/surface-" + std::to_string(colours) + "-" +
                                     std::to_string(width) + "x" + std::to_string(surface.height());
            ok = saveBoth(name, gdi::rowSpansOf(surface)) && ok;
        }
    }
    for (auto [width, height] : {std::pair{13, 7}, std::pair{64, 5}, std::pair{1, 3}}) {
        picture::MonoPicture mono;
        mono.bitmap = samplePicture(width, height);
        mono.backColour = PaletteColour{0x00112233}; // red 11, green 22, blue 33
        mono.foreColour = PaletteColour{0x00AABBCC};
        const std::string name =
            folder + "/mono-" + std::to_string(width) + "x" + std::to_string(height);
        QByteArray bmp;
        ok = test::writeMonoBmp(mono.bitmap, mono.backColour, mono.foreColour, appendTo(bmp)) &&
             save(name + ".bmp", bmp) && ok;
        const gdi::TiledSurface tiled(std::make_shared<gdi::MonoBitmap>(mono.bitmap), 0x00332211,
                                      0x00CCBBAA);
        QByteArray png;
        ok = picture::writeRowsPng(tiled.rows(), appendTo(png), {0x00332211, 0x00CCBBAA}) &&
             save(name + ".png", png) && ok;
    }
    // The same picture in tiles of 8 (spans a byte apart) and of 5 (spans inside bytes), with
    // the box (2, 1)-(9, 4) filled in the foreground colour, or in a third colour 445566.
    for (const std::int32_t tile : {5, 8}) {
        for (const std::uint32_t fill : {0x00CCBBAAu, 0x00665544u}) {
            gdi::TiledSurface tiled(std::make_shared<gdi::MonoBitmap>(samplePicture(23, 9)),
                                    0x00332211, 0x00CCBBAA, tile);
            tiled.drawShape(gdi::Shape::FilledBox, {2, 1}, {9, 4}, {fill});
            const std::string name = folder + "/drawn" + (fill == 0x00CCBBAAu ? "2" : "3") +
                                     "-tile" + std::to_string(tile) + "-23x9";
            ok = saveBoth(name, tiled.rows(), {0x00332211, 0x00CCBBAA}) && ok;
        }
    }
    return ok ? 0 : 1;
}
