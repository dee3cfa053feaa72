/*
 * Makes, stores and caches the one-bit pages that the benchmarks measure on. benchPage reads a
 * page from the folder kept by takePagesArgument or, without a folder or after a failed read, has
 * documentPage draw one; either way the page is held for the rest of the run. The folder therefore
 * has to be set before a page is first asked for. The PBM pair exchanges pages with other
 * programs, while writeBid gives the windows under test a file to open.
 */
#include "bench/gdi/document_page.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>

namespace tavo::gdi::bench {

namespace {

// Clipped to the page: a square partly or wholly outside sets just the pixels that exist.
void fillSquare(MonoBitmap& page, std::int32_t x, std::int32_t y, std::int32_t size) {
    const std::int32_t right = std::min(x + size, page.width);
    const std::int32_t bottom = std::min(y + size, page.height);
    for (std::int32_t row = std::max(y, 0); row < bottom; ++row)
        for (std::int32_t col = std::max(x, 0); col < right; ++col)
            page.setPixel(col, row, true);
}

void stroke(MonoBitmap& page, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
            std::int32_t pen) {
    const std::int32_t steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    // Steps of a third of the pen let the squares overlap into a solid line. The minimum of 1
    // keeps the loop moving for thin pens, as 2 / 3 is 0.
    for (std::int32_t i = 0; i <= steps; i += std::max(pen / 3, 1)) {
        // Ends that coincide give 0 steps, which must not be divided by; the stroke is then a
        // single dot.
        const std::int32_t x = x0 + (steps ? (x1 - x0) * i / steps : 0);
        const std::int32_t y = y0 + (steps ? (y1 - y0) * i / steps : 0);
        fillSquare(page, x, y, pen);
    }
    // The steps can jump past the end: a pen of 10 over 10 pixels stops at 9.
    fillSquare(page, x1, y1, pen);
}

} // namespace

MonoBitmap documentPage(std::int32_t width, std::int32_t height, std::int32_t dpi, unsigned seed) {
    MonoBitmap page = MonoBitmap::blank(width, height);
    std::mt19937 random(seed);
    const std::int32_t margin = dpi;
    const std::int32_t glyph = dpi / 10;      // about 7 points
    const std::int32_t pitch = glyph * 8 / 5; // line spacing
    const std::int32_t pen = std::max(dpi / 120, 1);
    for (std::int32_t top = margin; top + glyph < height - margin; top += pitch) {
        std::int32_t x = margin;
        while (x + glyph < width - margin) {
            if (random() % 7 == 0) { // a space between words
                x += glyph;
                continue;
            }
            // Between 5 and 8 tenths of the glyph size, so 15 to 24 pixels at 300 dpi; being
            // narrower than glyph, it stays inside the right margin.
            const std::int32_t w = glyph * std::int32_t(5 + random() % 4) / 10;
            const int strokes = 2 + int(random() % 3);
            for (int s = 0; s < strokes; ++s) {
                const auto point = [&](std::int32_t span) {
                    // Picks the start, middle or end of the span, less the pen so that the square
                    // fits: 0, 6 or 13 for a span of 15 and a pen of 2.
                    return std::int32_t(random() % 3) * (span - pen) / 2;
                };
                stroke(page, x + point(w), top + point(glyph), x + point(w), top + point(glyph),
                       pen);
            }
            x += w + glyph / 5;
        }
    }
    return page;
}

bool writePbm(const MonoBitmap& picture, const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                               &std::fclose);
    if (!file)
        return false;
    std::fprintf(file.get(), "P4\n%d %d\n", picture.width, picture.height);
    const std::size_t rowBytes = (std::size_t(picture.width) + 7) / 8;
    for (std::int32_t y = 0; y < picture.height; ++y) {
        if (std::fwrite(picture.row(y), 1, rowBytes, file.get()) != rowBytes)
            return false;
    }
    // Flushed here because the result of the closing fclose is dropped, and a late write error
    // would go with it.
    return std::fflush(file.get()) == 0;
}

MonoBitmap readPbm(const std::string& path) {
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                               &std::fclose);
    int width = 0;
    int height = 0;
    // Exactly one byte is taken after the height: the pixels follow at once, and their first byte
    // may itself look like white space.
    if (!file || std::fscanf(file.get(), "P4 %d %d", &width, &height) != 2 || width <= 0 ||
        height <= 0 || std::fgetc(file.get()) == EOF)
        return {};
    MonoBitmap picture = MonoBitmap::blank(width, height);
    const std::size_t rowBytes = (std::size_t(width) + 7) / 8;
    for (std::int32_t y = 0; y < height; ++y) {
        if (std::fread(picture.row(y), 1, rowBytes, file.get()) != rowBytes)
            return {};
    }
    return picture;
}

namespace {
std::string pagesFolder;
}

void takePagesArgument(int& argc, char** argv) {
    constexpr const char* kFlag = "--pages=";
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) == 0)
            pagesFolder = argv[i] + std::strlen(kFlag);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
}

MonoBitmap largestPage() {
    return documentPage(kLargestWidth, kLargestHeight, 300);
}

const MonoBitmap& benchPage(std::int32_t dpi) {
    // References handed out stay valid, since a std::map does not move its entries when others are
    // added.
    static std::map<std::int32_t, MonoBitmap> pages;
    auto found = pages.find(dpi);
    if (found != pages.end())
        return found->second;
    MonoBitmap page;
    if (!pagesFolder.empty()) {
        const std::string path = pagesFolder + "/page" + std::to_string(dpi) + ".pbm";
        page = readPbm(path);
        if (page.empty())
            std::fprintf(stderr, "cannot read %s; making the page instead\n", path.c_str());
    }
    if (page.empty()) {
        const bool fine = dpi >= 1200;
        page = documentPage(fine ? 14032 : 2480, fine ? 9920 : 3508, dpi);
    }
    return pages.emplace(dpi, std::move(page)).first->second;
}

void writeBid(const MonoBitmap& page, const std::string& path) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const int headerWidth = std::min(page.width, 99999);
    char line[64];
    std::snprintf(line, sizeof line, "%5d%4d Bit Image Data", headerWidth, page.height);
    // The text is 24 characters for a height of up to four digits; carriage returns fill it to the
    // 32 bytes that precede the rows.
    std::string header = line;
    header.resize(32, '\r');
    out.write(header.data(), 32);
    const std::size_t rowBytes = std::size_t(page.width) / 8;
    for (std::int32_t y = 0; y < page.height; ++y) {
        out.write(reinterpret_cast<const char*>(page.row(y)), std::streamsize(rowBytes));
    }
}

} // namespace tavo::gdi::bench
