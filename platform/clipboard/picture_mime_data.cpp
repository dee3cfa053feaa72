/*
 * Answers clipboard requests by encoding the kept picture at that moment. A request runs from
 * retrieveData through encoded, which checks the format and a one-entry cache, to encode, which
 * picks the row source and the writer. The constructors fill either m_surface or m_tiled, and
 * encode takes m_surface when it is set. The cache changes inside const methods without a lock, so
 * requests must not overlap.
 */
#include "platform/clipboard/picture_mime_data.h"

#include "platform/picture/bmp_write.h"
#include "platform/picture/rows_png.h"

#include <QClipboard>
#include <QGuiApplication>

#include <new>

namespace tavo::clipboard {

namespace {

const QString kPng = QStringLiteral("image/png");
const QString kBmp = QStringLiteral("image/bmp");

// The sink holds a reference, so it must not outlive bytes. It has no failure to report: an append
// that runs out of memory throws, and encoded() catches that.
picture::ByteSink appendTo(QByteArray& bytes) {
    return [&bytes](const std::uint8_t* data, std::size_t size) {
        bytes.append(reinterpret_cast<const char*>(data), qsizetype(size));
        return true;
    };
}

} // namespace

PictureMimeData::PictureMimeData(std::shared_ptr<const picture::MonoPicture> picture)
    : m_mono(std::move(picture)) {
    if (m_mono && !m_mono->bitmap.empty()) {
        const std::uint32_t back = toScreen(m_mono->backColour).value;
        const std::uint32_t fore = toScreen(m_mono->foreColour).value;
        // The aliasing shared_ptr points at the bitmap but shares ownership of the whole picture,
        // so no rows are copied.
        m_tiled = gdi::TiledSurface(std::shared_ptr<const gdi::MonoBitmap>(m_mono, &m_mono->bitmap),
                                    back, fore);
        m_preferred = {back, fore};
    }
}

PictureMimeData::PictureMimeData(gdi::TiledSurface surface,
                                 const std::vector<std::uint32_t>& preferred)
    : m_tiled(std::move(surface)), m_preferred(preferred) {}

PictureMimeData::PictureMimeData(const gdi::Surface& surface,
                                 const std::vector<std::uint32_t>& preferred)
    : m_surface(std::make_shared<const gdi::Surface>(surface)), m_preferred(preferred) {}

QStringList PictureMimeData::formats() const {
    return {kPng, kBmp};
}

bool PictureMimeData::hasFormat(const QString& mimeType) const {
    return mimeType == kPng || mimeType == kBmp;
}

QByteArray PictureMimeData::encode(const QString& mimeType) const {
    const gdi::RowSpans rows = m_surface ? gdi::rowSpansOf(*m_surface) : m_tiled.rows();
    if (rows.width <= 0 || rows.height <= 0) {
        return {};
    }
    QByteArray bytes;
    // Every type other than PNG ends up as BMP here, so the caller must have checked hasFormat
    // first.
    const bool written = mimeType == kPng
                             ? picture::writeRowsPng(rows, appendTo(bytes), m_preferred)
                             : picture::writeRowsBmp(rows, appendTo(bytes), m_preferred);
    // A writer that fails may already have appended some bytes; they are dropped so that no
    // truncated picture is handed out.
    return written ? bytes : QByteArray();
}

QByteArray PictureMimeData::encoded(const QString& mimeType) const {
    if (!hasFormat(mimeType)) {
        return {};
    }
    if (mimeType == m_cachedFormat) {
        return m_cached;
    }
    // The last encoding goes first: two picture-sized encodings need not fit together.
    m_cached = QByteArray();
    m_cachedFormat.clear();
    try {
        m_cached = encode(mimeType);
        // Set only after encode returns. If it throws, the format stays cleared and the next
        // request tries again.
        m_cachedFormat = mimeType;
    } catch (const std::bad_alloc&) {
        return {};
    }
    return m_cached;
}

QVariant PictureMimeData::retrieveData(const QString& mimeType, QMetaType) const {
    try {
        const QByteArray bytes = encoded(mimeType);
        // An invalid QVariant tells Qt there is no data, where an empty array would still count as
        // a value.
        return bytes.isEmpty() ? QVariant() : QVariant(bytes);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

void putOnClipboard(std::unique_ptr<PictureMimeData> data) {
    QGuiApplication::clipboard()->setMimeData(data.release(), QClipboard::Clipboard);
}

} // namespace tavo::clipboard
