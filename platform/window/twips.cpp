#include "platform/window/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tavo::window {

namespace {
constexpr double kTwipsPerInch = 1440.0;
}

int twipsToPixels(int twips, int logicalDpi) {
    return int(std::lround(double(twips) * logicalDpi / kTwipsPerInch));
}

int pixelsToTwips(int pixels, int logicalDpi) {
    if (logicalDpi <= 0) {
        return 0;
    }
    return int(std::lround(double(pixels) * kTwipsPerInch / logicalDpi));
}

int twipsToPixelsX(const QWidget& widget, int twips) {
    return twipsToPixels(twips, widget.logicalDpiX());
}
int twipsToPixelsY(const QWidget& widget, int twips) {
    return twipsToPixels(twips, widget.logicalDpiY());
}
int pixelsToTwipsX(const QWidget& widget, int pixels) {
    return pixelsToTwips(pixels, widget.logicalDpiX());
}
int pixelsToTwipsY(const QWidget& widget, int pixels) {
    return pixelsToTwips(pixels, widget.logicalDpiY());
}

QSize screenSizeTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return {};
    }
    const QSize pixels = screen->size();
    return {pixelsToTwips(pixels.width(), int(std::lround(screen->logicalDotsPerInchX()))),
            pixelsToTwips(pixels.height(), int(std::lround(screen->logicalDotsPerInchY())))};
}

} // namespace tavo::window
