/*
 * Converts between twips and pixels and finds a screen's work area in either unit. The conversions
 * all end in the two functions that take a DPI; the widget variants just choose the axis. The work
 * area comes from the Wayland probe where it has an answer, otherwise from Qt.
 */
#include "platform/window/twips.h"

#include "platform/window/wayland_free_area.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace tavo::window {

namespace {

constexpr double kTwipsPerInch = 1440.0;

const QScreen* screenOf(const QWidget* widget) {
    const QScreen* screen = widget ? widget->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

int twipsToPixels(int twips, int logicalDpi) {
    // Multiplying as double avoids int overflow. Rounding loses detail: 100 twips at 96 DPI give
    // 6.67, so 7 pixels, which convert back to 105 twips.
    return int(std::lround(double(twips) * logicalDpi / kTwipsPerInch));
}

int pixelsToTwips(int pixels, int logicalDpi) {
    // Guards the division below against a DPI of zero.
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

namespace {

// The screen less its panels. Qt's Wayland platform gives the whole output as available;
// where the compositor tells what it leaves free, that size is taken instead.
QRect availableArea(const QScreen& screen) {
    if (const std::optional<QSize> free = waylandFreeSize()) {
        // The probe yields a size without a position, so the area starts at the screen's corner.
        // One answer serves every screen, hence the cut to this one's size.
        return {screen.geometry().topLeft(), free->boundedTo(screen.geometry().size())};
    }
    return screen.availableGeometry();
}

} // namespace

QRect workAreaPixels(const QWidget* widget) {
    const QScreen* screen = screenOf(widget);
    return screen ? availableArea(*screen) : QRect();
}

TwipsRect workAreaTwips(const QWidget* widget) {
    const QScreen* screen = screenOf(widget);
    if (!screen) {
        return {};
    }
    const QRect area = availableArea(*screen);
    const int dpiX = int(std::lround(screen->logicalDotsPerInchX()));
    const int dpiY = int(std::lround(screen->logicalDotsPerInchY()));
    return {pixelsToTwips(area.x(), dpiX), pixelsToTwips(area.y(), dpiY),
            pixelsToTwips(area.width(), dpiX), pixelsToTwips(area.height(), dpiY)};
}

} // namespace tavo::window
