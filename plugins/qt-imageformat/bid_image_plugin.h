#pragma once

#include <QImageIOHandler>
#include <QImageIOPlugin>

namespace tavo {

// Reads BID pictures for every Qt program, as one-bit images with a two-colour palette
// (background white for bit 0, foreground black for bit 1). A scaled read (the
// ScaledSize option, as thumbnail makers ask for) reduces while reading, combining the
// pixels as the viewer does.
class BidImageHandler : public QImageIOHandler {
public:
    bool canRead() const override;
    bool read(QImage* image) override;
    bool supportsOption(ImageOption option) const override;
    QVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const QVariant& value) override;

    static bool canRead(QIODevice* device);

private:
    QSize m_scaledSize;
};

class BidImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "bid.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format) const override;
};

} // namespace tavo
