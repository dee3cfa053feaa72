#pragma once

#include "platform/gdi/surface.h"
#include "platform/picture/mono_bmp.h"

#include <QByteArray>

namespace tavo::clipboard {

// A one-bit picture as a one-bit PNG, read straight from its rows (never expanded).
QByteArray encodeMonoPng(const picture::MonoPicture& picture);
// A surface as a PNG: a palette of up to 256 colours when it has no more, else 24-bit.
QByteArray encodeSurfacePng(const gdi::Surface& surface);

} // namespace tavo::clipboard
