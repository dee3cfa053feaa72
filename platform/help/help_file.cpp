/*
 * Finds the help file by looking on disk in two places reckoned from the program's folder.
 */
#include "platform/help/help_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tavo::help {

QString helpFileFor(const QString& programFolder) {
    const QDir folder(programFolder);
    const QString beside = folder.absoluteFilePath(QStringLiteral("tavo.hlp"));
    if (QFileInfo(beside).isFile()) {
        return beside;
    }
    // cleanPath folds the ".." away in the text: from /opt/t/bin comes /opt/t/share/tavo/tavo.hlp.
    const QString installed =
        QDir::cleanPath(folder.absoluteFilePath(QStringLiteral("../share/tavo/tavo.hlp")));
    return QFileInfo(installed).isFile() ? installed : beside;
}

QString programHelpFile() {
    return helpFileFor(QCoreApplication::applicationDirPath());
}

} // namespace tavo::help
