/*
 * Loads Qt's own Japanese catalogue into a translator that the application owns and then installs
 * it.
 */
#include "platform/window/qt_texts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace tavo::window {

bool installQtJapaneseTexts() {
    QCoreApplication* application = QCoreApplication::instance();
    if (!application) {
        return false;
    }
    auto* translator = new QTranslator(application);
    if (!translator->load(QStringLiteral("qtbase_ja"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        // Without this the unused translator would stay with the application until that is
        // destroyed.
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace tavo::window
