/*
 * Decodes a BID picture from a QIODevice into a QImage. The header is only peeked at, by canRead,
 * option and read alike, so questions asked before a read leave the device at the start of the
 * picture. read then skips the header and gives the layout and target size to readPicture, which
 * makes sure the rows exist, allocates the image and sends the rows one by one through
 * ImageFiller. The format chosen by allocateFor tells ImageFiller whether to copy or reduce, so
 * allocation has to come first.
 */
#include "plugins/qt-imageformat/bid_image_handler.h"

#include "core/bid_header.h"
#include "core/bid_rows.h"
#include "core/row_bands.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <cstring>
#include <functional>
#include <new>
#include <optional>
#include <vector>

namespace tavo {
namespace {

using RowSink = std::function<void(const std::uint8_t* bits)>;

std::optional<BidLayout> peekLayout(QIODevice* device) {
    if (!device) {
        return std::nullopt;
    }
    // A short device gives fewer bytes than asked for, and the view passes on that real length.
    const QByteArray header = device->peek(qint64(kBidHeaderSize));
    return readBidHeader(std::string_view(header.constData(), std::size_t(header.size())));
}

// Reads the picture's rows from the device in order; false when it ends first.
bool readRows(QIODevice& device, const BidLayout& layout, const RowSink& onRow) {
    std::vector<std::uint8_t> row(layout.rowBytes);
    for (std::int32_t y = 0; y < layout.height; ++y) {
        // A short read and an error (-1) both differ from the row size, so either ends the loop.
        if (device.read(reinterpret_cast<char*>(row.data()), qint64(row.size())) !=
            qint64(row.size())) {
            return false;
        }
        onRow(row.data());
    }
    return true;
}

QRgb opaque(std::uint32_t rgb) {
    return QRgb(0xFF000000u | rgb);
}

// The image the rows go into: one bit a pixel at natural size, else a palette index a pixel.
bool allocateFor(const BidLayout& layout, PixelSize target, QImage& image) {
    const bool reduced = target.width < layout.width || target.height < layout.height;
    if (!QImageIOHandler::allocateImage(QSize(target.width, target.height),
                                        reduced ? QImage::Format_Indexed8 : QImage::Format_Mono,
                                        &image)) {
        return false;
    }
    if (reduced) {
        // ImageFiller stores the numeric value of each ReducedPixel as the index, so the order of
        // this table has to match that enumeration.
        image.setColorTable({opaque(kBidBackRgb), opaque(kBidForeRgb),
                             opaque(reducedColour(ReducedPixel::Both, kBidBackRgb, kBidForeRgb))});
    } else {
        image.setColorTable({opaque(kBidBackRgb), opaque(kBidForeRgb)});
    }
    return true;
}

// Puts the picture's rows, arriving top first, into the image made by allocateFor.
class ImageFiller {
public:
    ImageFiller(const BidLayout& layout, QImage& image) : m_layout(layout), m_image(image) {
        // The format set by allocateFor is the signal here: Format_Indexed8 means the rows need
        // reducing.
        if (image.format() == QImage::Format_Indexed8) {
            m_reducer.emplace(layout, PixelSize{image.width(), image.height()});
        }
    }

    void operator()(const std::uint8_t* bits) {
        if (!m_reducer) {
            // QImage pads its scan lines to 4 bytes while the file's rows are packed, so each row
            // is copied to its own line: a row 17 pixels wide is 3 bytes in a 4-byte line.
            std::memcpy(m_image.scanLine(m_row++), bits, m_layout.rowBytes);
        } else if (const auto done = m_reducer->addRow(bits)) {
            // Several source rows may go into one target row; addRow gives the target row's number
            // only when that row is complete.
            uchar* line = m_image.scanLine(*done);
            for (const ReducedPixel pixel : m_reducer->row()) {
                *line++ = uchar(pixel);
            }
        }
    }

private:
    // Both references must outlive the filler.
    const BidLayout& m_layout;
    QImage& m_image;
    std::optional<RowReducer> m_reducer;
    int m_row = 0;
};

bool readPicture(QIODevice& device, const BidLayout& layout, PixelSize target, QImage& image) {
    std::optional<RowBands> gathered;
    if (device.isSequential()) {
        // The size is not known: the rows come first, then the image is made for them.
        gathered.emplace(layout.rowBytes);
        if (!readRows(device, layout, [&](const std::uint8_t* bits) {
                // readRows reuses one buffer for every row, so the bytes must be copied out before
                // the next read.
                std::memcpy(gathered->addRow(), bits, layout.rowBytes);
            })) {
            return false;
        }
    } else if (device.size() - device.pos() < qint64(layout.rowBytes) * layout.height) {
        // The position is already past the header. A 40-byte file that claims 99999 x 9999 has 8
        // bytes left against 12500 * 9999 = 124987500, and is refused before anything is
        // allocated.
        return false; // cut short
    }
    // Filled apart from the caller's image, which stays as it was if a later step fails.
    QImage result;
    if (!allocateFor(layout, target, result)) {
        return false;
    }
    ImageFiller fill(layout, result);
    if (gathered) {
        // std::ref passes the filler itself, so its row counter and reducer are not copied.
        gathered->drain(std::ref(fill));
    } else if (!readRows(device, layout, std::ref(fill))) {
        return false;
    }
    image = std::move(result);
    return true;
}

} // namespace

bool BidImageHandler::canRead(QIODevice* device) {
    return peekLayout(device).has_value();
}

bool BidImageHandler::canRead() const {
    if (!canRead(device())) {
        return false;
    }
    setFormat("bid");
    return true;
}

bool BidImageHandler::read(QImage* image) {
    const auto layout = peekLayout(device());
    // A null device gives no layout, so the test stops before skip is called on it.
    if (!layout || device()->skip(qint64(kBidHeaderSize)) != qint64(kBidHeaderSize)) {
        return false;
    }
    PixelSize target{layout->width, layout->height};
    if (m_scaledSize.isValid() && !m_scaledSize.isEmpty()) {
        // Each side is limited separately and never enlarged: a 64 x 40 picture asked for at 200 x
        // 20 is read at 64 x 20.
        target = {std::min(m_scaledSize.width(), layout->width),
                  std::min(m_scaledSize.height(), layout->height)};
    }
    try {
        return readPicture(*device(), *layout, target, *image);
    } catch (const std::bad_alloc&) {
        return false; // nothing may throw through Qt
    }
}

bool BidImageHandler::supportsOption(ImageOption option) const {
    return option == Size || option == ScaledSize || option == ImageFormat;
}

QVariant BidImageHandler::option(ImageOption option) const {
    const auto layout = peekLayout(device());
    switch (option) {
    case Size:
        return layout ? QVariant(QSize(layout->width, layout->height)) : QVariant();
    case ScaledSize:
        return m_scaledSize;
    case ImageFormat:
        return QVariant::fromValue(QImage::Format_Mono);
    default:
        return {};
    }
}

void BidImageHandler::setOption(ImageOption option, const QVariant& value) {
    if (option == ScaledSize) {
        // A value that is not a size becomes an invalid QSize, which read takes as natural size.
        m_scaledSize = value.toSize();
    }
}

} // namespace tavo
