#pragma once

#include <QString>

#include <string>

namespace tavo::window {

// A file name is bytes here, in no particular encoding; the windows show it as text decoded
// the way the system decodes names, and a name typed or picked there goes back the same way.
QString fileNameText(const std::string& path);
std::string fileNameBytes(const QString& text);

} // namespace tavo::window
