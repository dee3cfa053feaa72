// The GdkPixbuf loader as GdkPixbuf drives it: the file fed in pieces of a fuzzed size, and the
// size the program asks for given in the size callback. A refused file gives a GdkPixbuf
// error and no pixbuf; an accepted one gives one pixbuf of the size asked for (never larger
// than the picture), handed over whole, whose pixels are the file's (at natural size) or the
// three colours of a reduction.
// Input: a byte for the piece size (1 to 256), a byte choosing how the size is asked for (no
// callback, the natural size, or the next two bytes as width and height, 0 meaning the size
// alone is wanted), the two size bytes, then the file.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include "core/bid_header.h"
#include "fuzz/fuzz_input.h"

#include <algorithm>
#include <optional>
#include <string_view>

extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

using namespace tavo;

enum class Asking { NoCallback, Natural, Given };

struct Host {
    Asking asking = Asking::NoCallback;
    int askedWidth = 0;
    int askedHeight = 0;
    GdkPixbuf* prepared = nullptr;
    int preparedCalls = 0;
    int updatedRows = 0;
};

void sizeAsked(gint* width, gint* height, gpointer data) {
    auto& host = *static_cast<Host*>(data);
    if (host.asking == Asking::Given) {
        *width = host.askedWidth;
        *height = host.askedHeight;
    }
}

void prepared(GdkPixbuf* pixbuf, GdkPixbufAnimation*, gpointer data) {
    auto& host = *static_cast<Host*>(data);
    ++host.preparedCalls;
    host.prepared = GDK_PIXBUF(g_object_ref(pixbuf));
}

void updated(GdkPixbuf* pixbuf, int x, int y, int width, int height, gpointer data) {
    auto& host = *static_cast<Host*>(data);
    fuzz::require(pixbuf == host.prepared && x == 0 && y >= 0 &&
                      width == gdk_pixbuf_get_width(pixbuf) &&
                      y + height <= gdk_pixbuf_get_height(pixbuf),
                  "an update lies inside the prepared pixbuf");
    host.updatedRows += height;
}

bool isGdkPixbufError(const GError* error) {
    return error && error->domain == GDK_PIXBUF_ERROR && error->message;
}

// The pixbuf's pixels: exactly the file's bits at natural size, else reduced colours only.
void checkPixels(GdkPixbuf* pixbuf, const BidLayout& layout, const std::uint8_t* rows,
                 bool natural) {
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    for (int y = 0; y < gdk_pixbuf_get_height(pixbuf); ++y) {
        for (int x = 0; x < gdk_pixbuf_get_width(pixbuf); ++x) {
            const guchar* at = pixels + std::size_t(y) * std::size_t(stride) + std::size_t(x) * 3;
            fuzz::require(at[0] == at[1] && at[1] == at[2], "a pixel is grey");
            if (natural) {
                const bool fore =
                    (rows[std::size_t(y) * layout.rowBytes + std::size_t(x / 8)] >> (7 - x % 8)) &
                    1;
                fuzz::require(at[0] == (fore ? 0x00 : 0xFF), "a pixel is its bit's colour");
            } else {
                fuzz::require(at[0] == 0x00 || at[0] == 0xFF, "a reduced pixel is black or white");
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    const std::size_t piece = std::size_t(data[0]) + 1;
    Host host;
    host.asking = Asking(data[1] % 3);
    host.askedWidth = data[2];
    host.askedHeight = data[3];
    data += 4;
    size -= 4;

    GdkPixbufModule module{};
    fill_vtable(&module);
    GError* error = nullptr;
    gpointer context = module.begin_load(host.asking == Asking::NoCallback ? nullptr : sizeAsked,
                                         prepared, updated, &host, &error);
    fuzz::require(context && !error, "a load begins");
    bool refused = false;
    for (std::size_t at = 0; at < size && !refused; at += piece) {
        const std::size_t length = std::min(piece, size - at);
        refused = !module.load_increment(context, data + at, guint(length), &error);
        fuzz::require(refused ? isGdkPixbufError(error) : !error,
                      "a piece is refused with a GdkPixbuf error, or taken without one");
    }
    g_clear_error(&error);
    const bool stopped = module.stop_load(context, &error);
    fuzz::require(stopped ? !error : isGdkPixbufError(error),
                  "the end is refused with a GdkPixbuf error, or taken without one");
    g_clear_error(&error);

    // The loader reads the header once it has all of it.
    const auto layout =
        size < kBidHeaderSize
            ? std::nullopt
            : readBidHeader(std::string_view(reinterpret_cast<const char*>(data), kBidHeaderSize));
    const bool sizeOnly =
        host.asking == Asking::Given && (host.askedWidth == 0 || host.askedHeight == 0);
    if (!layout) {
        fuzz::require((refused || !stopped) && !host.prepared,
                      "what has no BID header is refused, with no pixbuf");
        return 0;
    }
    if (sizeOnly) {
        fuzz::require(!refused && stopped && !host.prepared, "the size alone gives no pixbuf");
        return 0;
    }
    if (size < layout->bidFileSize()) {
        fuzz::require(!refused && !stopped && !host.prepared,
                      "a picture cut short is refused at its end, with no pixbuf");
        return 0;
    }
    fuzz::require(!refused && stopped && host.preparedCalls == 1 && host.prepared,
                  "a whole picture gives one pixbuf");
    const int width =
        host.asking == Asking::Given ? std::min(host.askedWidth, layout->width) : layout->width;
    const int height =
        host.asking == Asking::Given ? std::min(host.askedHeight, layout->height) : layout->height;
    fuzz::require(gdk_pixbuf_get_width(host.prepared) == width &&
                      gdk_pixbuf_get_height(host.prepared) == height && host.updatedRows == height,
                  "the pixbuf has the size asked for, and all of it is updated");
    checkPixels(host.prepared, *layout, data + kBidHeaderSize,
                width == layout->width && height == layout->height);
    g_object_unref(host.prepared);
    return 0;
}
