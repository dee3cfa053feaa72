#pragma once

// Reading a printed PDF back the way a user's tools do: poppler's pdfimages for the images it
// holds, pdftoppm for how the page looks.
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <vector>

namespace tavo::test {

struct PdfImage {
    int width = 0;
    int height = 0;
    QString colour; // "gray", "rgb" …
    int bitsPerComponent = 0;
    QString encoding; // "image" (uncompressed or flate), "jpeg" …
    int xPpi = 0;
    int yPpi = 0;
    QString type; // "image", "mask" (the one-bit mask of the image before it) …
};

inline QString runTool(const QString& program, const QStringList& arguments) {
    QProcess tool;
    tool.start(program, arguments);
    tool.waitForFinished(120000);
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The images of a PDF file as pdfimages -list gives them.
inline std::vector<PdfImage> pdfImages(const QString& pdf) {
    std::vector<PdfImage> images;
    const QStringList lines = runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (qsizetype i = 2; i < lines.size(); ++i) {
        const QStringList f = lines[i].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() >= 14) {
            images.push_back({f[3].toInt(), f[4].toInt(), f[5], f[7].toInt(), f[8], f[12].toInt(),
                              f[13].toInt(), f[2]});
        }
    }
    return images;
}

// The images of a PDF file as pdfimages extracts them (PNG, in order).
inline std::vector<QImage> extractedImages(const QString& pdf) {
    const QString prefix = pdf + QStringLiteral(".image");
    runTool(QStringLiteral("pdfimages"), {QStringLiteral("-png"), pdf, prefix});
    std::vector<QImage> images;
    const QFileInfo info(prefix);
    QDir folder = info.dir();
    for (const QString& name :
         folder.entryList({info.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name)) {
        images.emplace_back(folder.filePath(name));
    }
    return images;
}

// The first page of a PDF file as an image of the given resolution.
inline QImage pdfPage(const QString& pdf, int dpi) {
    runTool(QStringLiteral("pdftoppm"),
            {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
             QStringLiteral("-png"), pdf, pdf});
    return QImage(pdf + QStringLiteral(".png"));
}

} // namespace tavo::test
