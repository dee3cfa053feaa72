/*
 * Looks up the system's default printer and opens a high-resolution QPrinter on it, owned by the
 * caller.
 */
#include "platform/print/default_printer.h"

#include <QPrinter>
#include <QPrinterInfo>

namespace tavo::print {

std::unique_ptr<QPrinter> defaultPrinter() {
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        return nullptr;
    }
    return std::make_unique<QPrinter>(info, QPrinter::HighResolution);
}

} // namespace tavo::print
