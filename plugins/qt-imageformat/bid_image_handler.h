#pragma once

#include <QImageIOHandler>

namespace tavo {

// Reads BID pictures for every Qt program, as one-bit images with a two-colour palette
// (background white for bit 0, foreground black for bit 1). A scaled read (the
// ScaledSize option, as thumbnail makers ask for) reduces while reading, combining the
// pixels as the viewer does. The image is allocated through Qt's allocation limit, and only
// once the device is known to hold the picture's rows (from its size, or for a sequential
// device from the rows themselves).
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

} // namespace tavo
