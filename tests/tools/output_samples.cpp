// Writes the sample pictures of the output peers test into a folder: surfaces of a given
// number of colours as BMP and PNG, and a one-bit picture as BMP and PNG, the way the save
// and copy commands encode them.
#include "platform/clipboard/png_encode.h"
#include "platform/picture/bmp_write.h"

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

QByteArray surfaceBmp(const gdi::Surface& surface) {
    QByteArray bytes;
    picture::writeSurfaceBmp(surface, [&bytes](const std::uint8_t* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
        return true;
    });
    return bytes;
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
            ok = save(name + ".bmp", surfaceBmp(surface)) && ok;
            ok = save(name + ".png", clipboard::encodeSurfacePng(surface)) && ok;
        }
    }
    // Pixel (x, y) of the one-bit picture: foreground where (13 x + 5 y) mod 3 is 0; the
    // padding bits are set, and must not show.
    for (auto [width, height] : {std::pair{13, 7}, std::pair{64, 5}, std::pair{1, 3}}) {
        picture::MonoPicture mono;
        mono.bitmap = gdi::MonoBitmap::blank(width, height);
        std::fill(mono.bitmap.bits.begin(), mono.bitmap.bits.end(), std::uint8_t(0xFF));
        for (std::int32_t y = 0; y < height; ++y) {
            for (std::int32_t x = 0; x < width; ++x) {
                mono.bitmap.setPixel(x, y, (13 * x + 5 * y) % 3 == 0);
            }
        }
        mono.backColour = PaletteColour{0x00112233}; // red 11, green 22, blue 33
        mono.foreColour = PaletteColour{0x00AABBCC};
        const std::string name =
            folder + "/mono-" + std::to_string(width) + "x" + std::to_string(height);
        QByteArray bmp;
        picture::writeMonoBmp(mono.bitmap, mono.backColour, mono.foreColour,
                              [&bmp](const std::uint8_t* data, std::size_t size) {
                                  bmp.append(reinterpret_cast<const char*>(data), qsizetype(size));
                                  return true;
                              });
        ok = save(name + ".bmp", bmp) && ok;
        ok = save(name + ".png", clipboard::encodeMonoPng(mono)) && ok;
    }
    return ok ? 0 : 1;
}
