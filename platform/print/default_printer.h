#pragma once

#include <memory>

class QPrinter;

namespace tavo::print {

// A printer on the system's default destination; null when the system has no printer.
std::unique_ptr<QPrinter> defaultPrinter();

} // namespace tavo::print
