#pragma once

#include "platform/gdi/surface.h"
#include "platform/gdi/tiled_surface.h"
#include "platform/picture/mono_bmp.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>

#include <memory>

namespace tavo::clipboard {

// A picture offered on the clipboard as image/png and image/bmp. Nothing is encoded when it
// is put there: a format is encoded only when a program asks for it, row by row from what is
// kept, and the last encoding is kept for the next request of the same format.
//
// What is kept costs little: a one-bit picture is shared, never copied; a drawn-on surface is
// kept as a snapshot that shares its picture and its drawn tiles (see gdi::TiledSurface);
// only a plain surface (a selection) is copied.
//
// A request is answered from inside the window system's event handling, where nothing may
// throw: an encoding without the memory it needs gives the asking program nothing.
class PictureMimeData : public QMimeData {
    Q_OBJECT
public:
    explicit PictureMimeData(std::shared_ptr<const picture::MonoPicture> picture);
    // preferred: the colours (screen order) that take the palette's first entries.
    PictureMimeData(gdi::TiledSurface surface, const std::vector<std::uint32_t>& preferred);
    PictureMimeData(const gdi::Surface& surface, const std::vector<std::uint32_t>& preferred);

    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

    // The encoding of a format, as a program asking for it gets it; empty for other formats
    // and when there is not the memory for it.
    QByteArray encoded(const QString& mimeType) const;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    QByteArray encode(const QString& mimeType) const;

    std::shared_ptr<const picture::MonoPicture> m_mono; // keeps the picture m_tiled reads
    gdi::TiledSurface m_tiled;
    std::shared_ptr<const gdi::Surface> m_surface;
    std::vector<std::uint32_t> m_preferred;
    mutable QString m_cachedFormat;
    mutable QByteArray m_cached;
};

// Puts the picture on the system clipboard, which takes it over.
void putOnClipboard(std::unique_ptr<PictureMimeData> data);

} // namespace tavo::clipboard
