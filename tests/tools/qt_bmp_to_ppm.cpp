// Reads a picture with Qt's reader and writes it to standard output as a binary PPM.
#include <QCoreApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: qt_bmp_to_ppm FILE.bmp\n", stderr);
        return 2;
    }
    const QImage image =
        QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB888);
    if (image.isNull()) {
        std::fputs("unreadable\n", stderr);
        return 1;
    }
    std::printf("P6\n%d %d\n255\n", image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        std::fwrite(image.constScanLine(y), 3, std::size_t(image.width()), stdout);
    }
    return 0;
}
