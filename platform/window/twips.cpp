/*
 * Converts between twips and pixels at a whole logical DPI. The widget versions take the DPI of
 * their axis from the widget; the work area takes it from the screen, because it can be asked for
 * without a widget.
 */
#include "platform/window/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tavo::window {

namespace {

constexpr double kTwipsPerInch = 1440.0;

const QScreen* screenOf(const QWidget* widget) {
    // Without a widget the primary screen serves, which is itself null when there is no screen, so
    // callers check.
    const QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

// At 96 DPI 100 twips are 6.67 pixels and become 7, which convert back to 105 twips: a round trip
// can shift a value.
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

QRect workAreaPixels(const QWidget* widget) {
    const QScreen* screen = screenOf(widget);
    return screen ? screen->availableGeometry() : QRect();
}

TwipsRect workAreaTwips(const QWidget* widget) {
    const QScreen* screen = screenOf(widget);
    if (!screen) {
        return {};
    }
    const QRect area = screen->availableGeometry();
    // The screen reports a fractional DPI, and a plain cast would turn 95.9 into 95.
    const int dpiX = int(std::lround(screen->logicalDotsPerInchX()));
    const int dpiY = int(std::lround(screen->logicalDotsPerInchY()));
    return {pixelsToTwips(area.x(), dpiX), pixelsToTwips(area.y(), dpiY),
            pixelsToTwips(area.width(), dpiX), pixelsToTwips(area.height(), dpiY)};
}

} // namespace tavo::window
