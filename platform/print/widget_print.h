#pragma once

#include <QRect>
#include <QSize>

#include <memory>

class QPrinter;
class QWidget;

namespace tavo::print {

// A printer on the system's default destination; null when the system has no printer.
std::unique_ptr<QPrinter> defaultPrinter();

// Where a source of the given size lands on a page: as large as the page allows, its sides in
// proportion, at the page's top-left corner. Empty when either size is empty.
QRect fittedRect(const QSize& source, const QRect& page);

// Prints the widget's whole area as one page, fitted to the page. The widget renders itself
// (what is on the screen is not read), so a widget larger than the screen prints whole.
// It is rendered in bands of the page a megabyte each, at no more than the resolution at
// which its pixels land on the page, so memory does not grow with the widget's size.
// False when the printer could not be started or the page not finished.
bool printWidget(QWidget& widget, QPrinter& printer);

} // namespace tavo::print
