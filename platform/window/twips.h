#pragma once

#include <QSize>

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

// The size of the primary screen in twips.
QSize screenSizeTwips();

} // namespace tavo::window
