#include "platform/clipboard/picture_mime_data.h"

#include "platform/clipboard/png_encode.h"
#include "platform/picture/bmp_write.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tavo::clipboard {

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

picture::ByteSink appendTo(QByteArray& bytes) {
    return [&bytes](const std::uint8_t* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
        return true;
    };
}

} // namespace

PictureMimeData::PictureMimeData(std::shared_ptr<const picture::MonoPicture> picture)
    : m_mono(std::move(picture)) {}

PictureMimeData::PictureMimeData(const gdi::Surface& surface,
                                 const std::vector<std::uint32_t>& preferred) {
    auto packed = std::make_shared<picture::MonoPicture>();
    if (picture::packTwoColourSurface(surface, preferred, packed->bitmap, packed->backColour,
                                      packed->foreColour)) {
        m_mono = std::move(packed);
    } else {
        m_surface = std::make_shared<const gdi::Surface>(surface);
    }
}

QStringList PictureMimeData::formats() const {
    return {kPng, kBmp};
}

bool PictureMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kPng || mimeType == kBmp;
}

QByteArray PictureMimeData::encoded(const QString& mimeType) const {
    if (!hasFormat(mimeType)) {
        return {};
    }
    if (mimeType == m_cachedFormat) {
        return m_cached;
    }
    QByteArray bytes;
    if (mimeType == kPng) {
        bytes = m_mono ? encodeMonoPng(*m_mono) : m_surface ? encodeSurfacePng(*m_surface) : bytes;
    } else if (m_mono) {
        picture::writeMonoBmp(m_mono->bitmap, m_mono->backColour, m_mono->foreColour,
                              appendTo(bytes));
    } else if (m_surface) {
        picture::writeSurfaceBmp(*m_surface, appendTo(bytes));
    }
    m_cached = bytes;
    m_cachedFormat = mimeType;
    return bytes;
}

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType) const {
    const QByteArray bytes = encoded(mimeType);
    return bytes.isEmpty() ? QVariant() : QVariant(bytes);
}

void putOnClipboard(std::unique_ptr<PictureMimeData> data) {
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

} // namespace tavo::clipboard
