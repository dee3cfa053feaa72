/*
 * Tells Qt when the BID handler applies and makes one for a device: a format given by name is
 * settled by the name, and a missing one by a peek at the header.
 */
#include "plugins/qt-imageformat/bid_image_plugin.h"

#include "plugins/qt-imageformat/bid_image_handler.h"

#include <QIODevice>

namespace tavo {

QImageIOPlugin::Capabilities BidImagePlugin::capabilities(QIODevice* device,
                                                          const QByteArray& format) const {
    // Answered by name alone, so the device may be null or closed here.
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
