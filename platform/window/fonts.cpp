#include "platform/window/fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace tavo::window {

void installFontSubstitutions() {
    QFont::insertSubstitutions(QStringLiteral("標準明朝"),
                               {QStringLiteral("IPAMincho"), QStringLiteral("Noto Serif CJK JP"),
                                QStringLiteral("serif")});
}

void useGothicDialogFace() {
    // One face only: every further face named is looked up as a fallback too.
    for (const QString& face : {QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")}) {
        if (QFontDatabase::hasFamily(face)) {
            QFont font = QGuiApplication::font();
            font.setFamilies({face});
            QGuiApplication::setFont(font);
            return;
        }
    }
}

} // namespace tavo::window
