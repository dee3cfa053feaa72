#pragma once

#include "platform/gdi/surface.h"
#include "platform/picture/mono_bmp.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <memory>

namespace tavo::clipboard {

// A picture offered on the clipboard as image/png and image/bmp. Nothing is encoded when it
// is put there: a format is encoded only when a program asks for it, and the last encoding is
// kept for the next request of the same format.
//
// A one-bit picture is shared, never copied, so putting even the largest picture on the
// clipboard costs nothing; a surface is copied, since it goes on being drawn on, and is kept
// as a one-bit picture when it has no more than two colours.
class PictureMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit PictureMimeData(std::shared_ptr<const picture::MonoPicture> picture);
    // preferred: the colours (screen order) that take the palette's first entries.
    PictureMimeData(const gdi::Surface& surface, const std::vector<std::uint32_t>& preferred);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // The encoding of a format, as a program asking for it gets it; empty for other formats.
    QByteArray encoded(const QString& mimeType) const;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<const picture::MonoPicture> m_mono;
    std::shared_ptr<const gdi::Surface> m_surface;
    mutable QString m_cachedFormat;
    mutable QByteArray m_cached;
};

// Puts the picture on the system clipboard, which takes it over.
void putOnClipboard(std::unique_ptr<PictureMimeData> data);

} // namespace tavo::clipboard
