/*
 * Prints a widget by painting it strip by strip into one reused image and drawing each strip onto
 * a single page. The page is opened first, then fittedRect turns the printer's page size into the
 * target rectangle, from which the loop's scales follow. Strips are counted in widget rows and
 * mapped separately to image rows and page rows.
 */
#include "platform/print/widget_print.h"

#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tavo::print {

namespace {

constexpr qint64 kBandBytes = qint64(1) << 20;

} // namespace

std::unique_ptr<QPrinter> defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

QRect fittedRect(const QSize& source, const QRect& page) {
    if (source.isEmpty() || page.isEmpty()) {
        return {};
    }
    const QSize scaled = source.scaled(page.size(), Qt::KeepAspectRatio);
    // Whole-pixel scaling turns a 10000x1 source on a 1000x1000 page into 1000x0, so each side is
    // held to at least one pixel.
    return {page.topLeft(), scaled.expandedTo(QSize(1, 1))};
}

bool printWidget(QWidget& widget, QPrinter& printer) {
    QPainter page;
    if (!page.begin(&printer)) {
        return false;
    }
    const QRect target =
        fittedRect(widget.size(),
                   QRect(QPoint(0, 0), printer.pageRect(QPrinter::DevicePixel).size().toSize()));
    if (target.isEmpty()) {
        return page.end();
    }
    // Device pixels per widget pixel; rendering finer than either resolution gains nothing.
    const double renderScale = std::min(1.0, double(target.width()) / widget.width());
    const int bandWidth = std::max(1, int(std::ceil(widget.width() * renderScale)));
    // At four bytes a pixel, a band 1000 pixels wide gets 1048576 / 4000 = 262 rows; at scale 0.5
    // these cover 524 widget rows.
    const int deviceRows = int(std::clamp<qint64>(kBandBytes / (qint64(bandWidth) * 4), 1, 4096));
    const int sourceRows = std::max(1, int(deviceRows / renderScale));
    const double toPage = double(target.height()) / widget.height();
    QImage band(bandWidth, int(std::ceil(sourceRows * renderScale)) + 1, QImage::Format_RGB32);
    for (int top = 0; top < widget.height(); top += sourceRows) {
        const int rows = std::min(sourceRows, widget.height() - top);
        band.fill(Qt::white);
        {
            QPainter painter(&band);
            painter.scale(renderScale, renderScale);
            // The top-left corner of the region lands at the offset.
            widget.render(&painter, QPoint(0, 0), QRegion(0, top, widget.width(), rows),
                          QWidget::DrawChildren | QWidget::DrawWindowBackground);
        }
        // Both edges are rounded from widget positions, not from a band height, so one band's
        // bottom is the next one's top and no gap opens between them.
        const int pageTop = target.top() + int(std::lround(top * toPage));
        const int pageBottom = target.top() + int(std::lround((top + rows) * toPage));
        const int bandRows = std::max(1, int(std::lround(rows * renderScale)));
        page.drawImage(QRect(target.left(), pageTop, target.width(), pageBottom - pageTop), band,
                       QRect(0, 0, bandWidth, bandRows));
    }
    return page.end();
}

} // namespace tavo::print
