#pragma once

#include "platform/gdi/tiled_surface.h"
#include "platform/gdi/zoom_view.h"
#include "platform/picture/mono_bmp.h"
#include "platform/print/mono_print.h"

#include <memory>

// What the print command puts on the page: the picture element the client area shows, as
// one-bit rows made a band at a time, never as a whole 32-bit copy.
namespace tavo::printing {

// The picture as loaded (Image1).
print::MonoElement pictureElement(std::shared_ptr<const picture::MonoPicture> picture);

// The work surface with its drawings, over the picture it was given: tiles nobody drew on
// come straight from the one-bit picture; a drawn pixel is foreground when its colour is
// nearer the picture's foreground than its background.
print::MonoElement workSurfaceElement(std::shared_ptr<const picture::MonoPicture> picture,
                                      const gdi::TiledSurface& pixels);

// The zoomed picture, rendered a band at a time; a pixel whose sources hold both colours takes
// the one nearer their combination.
print::MonoElement zoomElement(const gdi::ZoomView& view, std::uint32_t back, std::uint32_t fore);

// Whether colour (0x00RRGGBB or 0x00BBGGRR, as both others are) is nearer fore than back.
bool nearerFore(std::uint32_t colour, std::uint32_t back, std::uint32_t fore);

} // namespace tavo::printing
