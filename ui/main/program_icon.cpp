#include "ui/main/program_icon.h"

#include <QImageReader>
#include <QPixmap>

namespace tavo {

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        // Read as PNG by name: no image reader is asked to recognise the file, none is loaded.
        QImageReader reader(QStringLiteral(":/tavo/icons/%1.png").arg(size), "png");
        const QImage image = reader.read();
        if (!image.isNull()) {
            icon.addPixmap(QPixmap::fromImage(image));
        }
    }
    return icon;
}

} // namespace tavo
