// Writes the benchmark page as PBM so that another program can measure the same pixels.
// usage: gdi_write_page WIDTH HEIGHT DPI PATH

#include "bench/gdi/document_page.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: gdi_write_page WIDTH HEIGHT DPI PATH\n");
        return 2;
    }
    const auto width = std::int32_t(std::atoi(argv[1]));
    const auto height = std::int32_t(std::atoi(argv[2]));
    const auto dpi = std::int32_t(std::atoi(argv[3]));
    if (width <= 0 || height <= 0 || dpi <= 0) {
        std::fprintf(stderr, "gdi_write_page: sizes must be positive\n");
        return 2;
    }
    const auto page = tavo::gdi::bench::documentPage(width, height, dpi);
    if (!tavo::gdi::bench::writePbm(page, argv[4])) {
        std::fprintf(stderr, "gdi_write_page: cannot write %s\n", argv[4]);
        return 1;
    }
    return 0;
}
