#include "plugins/qt-imageformat/bid_image_plugin.h"

#include "core/bid_header.h"
#include "core/bid_rows.h"

#include <QIODevice>
#include <QImage>
#include <QVariant>

#include <cstring>
#include <optional>
#include <vector>

namespace tavo {
namespace {

std::optional<BidLayout> peekLayout(QIODevice* device) {
    if (!device) {
        return std::nullopt;
    }
    const QByteArray header = device->peek(qint64(kBidHeaderSize));
    return readBidHeader(std::string_view(header.constData(), std::size_t(header.size())));
}

bool readRow(QIODevice& device, std::vector<std::uint8_t>& row) {
    return device.read(reinterpret_cast<char*>(row.data()), qint64(row.size())) ==
           qint64(row.size());
}

QRgb opaque(std::uint32_t rgb) {
    return QRgb(0xFF000000u | rgb);
}

bool readNatural(QIODevice& device, const BidLayout& layout, QImage& image) {
    image = QImage(layout.width, layout.height, QImage::Format_Mono);
    if (image.isNull()) {
        return false;
    }
    image.setColorTable({opaque(kBidBackRgb), opaque(kBidForeRgb)});
    std::vector<std::uint8_t> row(layout.rowBytes);
    for (std::int32_t y = 0; y < layout.height; ++y) {
        if (!readRow(device, row)) {
            return false;
        }
        std::memcpy(image.scanLine(y), row.data(), row.size());
    }
    return true;
}

bool readReduced(QIODevice& device, const BidLayout& layout, PixelSize target, QImage& image) {
    image = QImage(target.width, target.height, QImage::Format_Indexed8);
    if (image.isNull()) {
        return false;
    }
    image.setColorTable({opaque(kBidBackRgb), opaque(kBidForeRgb),
                         opaque(reducedColour(ReducedPixel::Both, kBidBackRgb, kBidForeRgb))});
    RowReducer reducer(layout, target);
    std::vector<std::uint8_t> row(layout.rowBytes);
    for (std::int32_t y = 0; y < layout.height; ++y) {
        if (!readRow(device, row)) {
            return false;
        }
        if (const auto done = reducer.addRow(row.data())) {
            uchar* line = image.scanLine(*done);
            for (const ReducedPixel pixel : reducer.row()) {
                *line++ = uchar(pixel);
            }
        }
    }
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
    if (!layout || device()->skip(qint64(kBidHeaderSize)) != qint64(kBidHeaderSize)) {
        return false;
    }
    const bool smaller =
        m_scaledSize.isValid() && !m_scaledSize.isEmpty() &&
        (m_scaledSize.width() < layout->width || m_scaledSize.height() < layout->height);
    QImage result;
    const bool read = smaller ? readReduced(*device(), *layout,
                                            {std::min(m_scaledSize.width(), layout->width),
                                             std::min(m_scaledSize.height(), layout->height)},
                                            result)
                              : readNatural(*device(), *layout, result);
    if (!read) {
        return false;
    }
    *image = std::move(result);
    return true;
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
        m_scaledSize = value.toSize();
    }
}

QImageIOPlugin::Capabilities BidImagePlugin::capabilities(QIODevice* device,
                                                          const QByteArray& format) const {
    if (format == "bid") {
        return CanRead;
    }
    if (!format.isEmpty() || !device || !device->isOpen()) {
        return {};
    }
    return BidImageHandler::canRead(device) ? CanRead : Capabilities();
}

QImageIOHandler* BidImagePlugin::create(QIODevice* device, const QByteArray& format) const {
    auto* handler = new BidImageHandler;
    handler->setDevice(device);
    handler->setFormat(format.isEmpty() ? QByteArray("bid") : format);
    return handler;
}

} // namespace tavo
