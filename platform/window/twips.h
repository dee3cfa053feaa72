#pragma once

#include <QRect>

class QWidget;

namespace tavo::window {

// Window layouts are given in twips (1/1440 inch); on screen they become
// pixels = twips x logical DPI / 1440, rounded to the nearest pixel (15 twips at 96 DPI).
int twipsToPixels(int twips, int logicalDpi);
int pixelsToTwips(int pixels, int logicalDpi);

// The same along each axis of the screen a widget is on.
int twipsToPixelsX(const QWidget& widget, int twips);
int twipsToPixelsY(const QWidget& widget, int twips);
int pixelsToTwipsX(const QWidget& widget, int pixels);
int pixelsToTwipsY(const QWidget& widget, int pixels);

// A rectangle on the screen in twips, such as a window's outer rectangle.
struct TwipsRect {
    int left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const TwipsRect&, const TwipsRect&) = default;
};

// What the program calls "the screen": the desktop's work area, that is the screen less the
// panels and docks that reserve one of its edges (Qt follows _NET_WORKAREA on X and the
// compositor's panels on Wayland), the whole screen where there are none. Of the screen the
// widget is on, or of the primary screen; empty without any screen.
QRect workAreaPixels(const QWidget* widget = nullptr);

// The same in twips, in screen coordinates.
TwipsRect workAreaTwips(const QWidget* widget = nullptr);

} // namespace tavo::window
