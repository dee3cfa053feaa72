// The GdkPixbuf loader for BID pictures, so that GTK programs and their thumbnailers show
// them: RGB pixbufs, white for bit 0 and black for bit 1. When the program asks for a smaller
// size (as thumbnailers do), the picture is reduced while it is read, combining the pixels
// as the viewer does, so that no full-size pixbuf is ever made.
#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#undef GDK_PIXBUF_ENABLE_BACKEND

#include "core/bid_header.h"
#include "core/bid_rows.h"
#include "core/row_bands.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

using tavo::ReducedPixel;

struct Rgb {
    guchar red, green, blue;
};

constexpr Rgb rgbOf(std::uint32_t colour) {
    return {guchar(colour >> 16), guchar(colour >> 8), guchar(colour)};
}

constexpr Rgb kBack = rgbOf(tavo::kBidBackRgb);
constexpr Rgb kFore = rgbOf(tavo::kBidForeRgb);
constexpr Rgb kBoth =
    rgbOf(tavo::reducedColour(ReducedPixel::Both, tavo::kBidBackRgb, tavo::kBidForeRgb));

void putPixel(guchar* at, Rgb colour) {
    at[0] = colour.red;
    at[1] = colour.green;
    at[2] = colour.blue;
}

// One load: the header is gathered first, then whole rows, each one kept (or taken into the
// reducer) as soon as its last byte has come. The pixbuf is made only once the last row is in:
// the data, not the header, decides what is allocated, since the loader is fed in pieces and
// never knows the file's size. The rows are kept packed (or reduced, one byte a pixel), a
// small fraction of the pixbuf, and let go band by band while it is filled.
struct BidLoad {
    GdkPixbufModuleSizeFunc sizeFunc = nullptr;
    GdkPixbufModulePreparedFunc preparedFunc = nullptr;
    GdkPixbufModuleUpdatedFunc updatedFunc = nullptr;
    gpointer userData = nullptr;

    std::vector<std::uint8_t> pending; // the header, then the row being gathered
    std::optional<tavo::BidLayout> layout;
    tavo::PixelSize target;
    std::optional<tavo::RowReducer> reducer;
    std::optional<tavo::RowBands> rows; // what the pixbuf is made of
    GdkPixbuf* pixbuf = nullptr;
    bool sizeOnly = false; // the program wanted the size alone
    std::int32_t rowsRead = 0;

    ~BidLoad() {
        if (pixbuf) {
            g_object_unref(pixbuf);
        }
    }
};

void fail(GError** error, int code, const char* message) {
    g_set_error_literal(error, GDK_PIXBUF_ERROR, code, message);
}

bool startPicture(BidLoad& load, GError** error) {
    load.layout = tavo::readBidHeader(
        std::string_view(reinterpret_cast<const char*>(load.pending.data()), load.pending.size()));
    load.pending.clear();
    if (!load.layout) {
        fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "Not a BID picture");
        return false;
    }
    int width = load.layout->width;
    int height = load.layout->height;
    if (load.sizeFunc) {
        load.sizeFunc(&width, &height, load.userData);
        if (width <= 0 || height <= 0) {
            load.sizeOnly = true;
            return true;
        }
    }
    load.target = {std::min(width, int(load.layout->width)),
                   std::min(height, int(load.layout->height))};
    if (load.target.width < load.layout->width || load.target.height < load.layout->height) {
        load.reducer.emplace(*load.layout, load.target);
        load.rows.emplace(std::size_t(load.target.width));
    } else {
        load.rows.emplace(load.layout->rowBytes);
    }
    return true;
}

void putRow(guchar* at, const std::uint8_t* kept, bool reduced, int width) {
    for (int x = 0; x < width; ++x, at += 3) {
        if (reduced) {
            const auto pixel = ReducedPixel(kept[x]);
            putPixel(at, pixel == ReducedPixel::Back   ? kBack
                         : pixel == ReducedPixel::Fore ? kFore
                                                       : kBoth);
        } else {
            putPixel(at, (kept[x >> 3] >> (7 - (x & 7))) & 1 ? kFore : kBack);
        }
    }
}

// Makes the pixbuf from the kept rows and hands it to the program, whole.
bool finishPicture(BidLoad& load, GError** error) {
    load.pixbuf =
        gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, load.target.width, load.target.height);
    if (!load.pixbuf) {
        load.rows.reset();
        fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "Not enough memory for the picture");
        return false;
    }
    guchar* at = gdk_pixbuf_get_pixels(load.pixbuf);
    const std::size_t stride = std::size_t(gdk_pixbuf_get_rowstride(load.pixbuf));
    const bool reduced = load.reducer.has_value();
    load.rows->drain([&](const std::uint8_t* kept) {
        putRow(at, kept, reduced, load.target.width);
        at += stride;
    });
    if (load.preparedFunc) {
        load.preparedFunc(load.pixbuf, nullptr, load.userData);
    }
    if (load.updatedFunc) {
        load.updatedFunc(load.pixbuf, 0, 0, load.target.width, load.target.height, load.userData);
    }
    return true;
}

// Takes the next source row; false (with the error) when the picture it completes cannot be
// made.
bool takeRow(BidLoad& load, const std::uint8_t* bits, GError** error) {
    if (load.reducer) {
        if (load.reducer->addRow(bits)) {
            const auto& row = load.reducer->row();
            std::uint8_t* kept = load.rows->addRow();
            for (const ReducedPixel pixel : row) {
                *kept++ = std::uint8_t(pixel);
            }
        }
    } else {
        std::memcpy(load.rows->addRow(), bits, load.layout->rowBytes);
    }
    return ++load.rowsRead < load.layout->height || finishPicture(load, error);
}

gpointer beginLoad(GdkPixbufModuleSizeFunc sizeFunc, GdkPixbufModulePreparedFunc preparedFunc,
                   GdkPixbufModuleUpdatedFunc updatedFunc, gpointer userData, GError** error) {
    auto* load = new (std::nothrow) BidLoad;
    if (!load) {
        fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "Not enough memory");
        return nullptr;
    }
    load->sizeFunc = sizeFunc;
    load->preparedFunc = preparedFunc;
    load->updatedFunc = updatedFunc;
    load->userData = userData;
    return load;
}

gboolean loadIncrement(gpointer context, const guchar* data, guint size, GError** error) {
    auto& load = *static_cast<BidLoad*>(context);
    try {
        while (size > 0) {
            if (load.sizeOnly) {
                return TRUE;
            }
            const std::size_t wanted = load.layout ? load.layout->rowBytes : tavo::kBidHeaderSize;
            if (load.layout && load.rowsRead >= load.layout->height) {
                return TRUE; // bytes after the last row are not looked at
            }
            // Whole rows straight from the data, the rest gathered.
            if (load.layout && load.pending.empty() && size >= wanted) {
                if (!takeRow(load, data, error)) {
                    return FALSE;
                }
                data += wanted;
                size -= guint(wanted);
                continue;
            }
            const std::size_t taken = std::min<std::size_t>(wanted - load.pending.size(), size);
            load.pending.insert(load.pending.end(), data, data + taken);
            data += taken;
            size -= guint(taken);
            if (load.pending.size() < wanted) {
                break;
            }
            if (!load.layout) {
                if (!startPicture(load, error)) {
                    return FALSE;
                }
                continue;
            }
            if (!takeRow(load, load.pending.data(), error)) {
                return FALSE;
            }
            load.pending.clear();
        }
    } catch (const std::bad_alloc&) {
        fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "Not enough memory");
        return FALSE;
    }
    return TRUE;
}

gboolean stopLoad(gpointer context, GError** error) {
    std::unique_ptr<BidLoad> load(static_cast<BidLoad*>(context));
    if (load->sizeOnly || load->pixbuf) {
        return TRUE;
    }
    if (!load->layout || load->rowsRead < load->layout->height) {
        fail(error, GDK_PIXBUF_ERROR_CORRUPT_IMAGE, "The BID picture is cut short");
    } else {
        fail(error, GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY, "Not enough memory for the picture");
    }
    return FALSE;
}

} // namespace

extern "C" {

G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
    module->begin_load = beginLoad;
    module->stop_load = stopLoad;
    module->load_increment = loadIncrement;
}

G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
    // The signature " Bit Image Data" stands at the tenth byte.
    static GdkPixbufModulePattern signature[] = {{const_cast<char*>("xxxxxxxxx Bit Image Data"),
                                                  const_cast<char*>("xxxxxxxxx               "),
                                                  100},
                                                 {nullptr, nullptr, 0}};
    static const gchar* mimeTypes[] = {"image/x-bid", nullptr};
    static const gchar* extensions[] = {"bid", nullptr};
    info->name = const_cast<gchar*>("bid");
    info->signature = signature;
    info->description = const_cast<gchar*>("BID (Bit Image Data) picture");
    info->mime_types = const_cast<gchar**>(mimeTypes);
    info->extensions = const_cast<gchar**>(extensions);
    info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
    info->license = const_cast<gchar*>("MIT");
}
}
