/*
 * Converts file names between raw bytes and Qt text using QFile's own pair of conversions.
 */
#include "platform/window/file_names.h"

#include <QFile>

namespace tavo::window {

QString fileNameText(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

std::string fileNameBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}

} // namespace tavo::window
