#include "platform/print/widget_print.h"
#include "tests/ui/output/output_fixture.h"

#include <QPainter>
#include <QPrinter>
#include <QProcess>

namespace tavo::test {
namespace {

TEST(FittedRect, AsLargeAsThePageAllowsInProportion) {
    const QRect page(0, 0, 1000, 1400);
    EXPECT_EQ(print::fittedRect({500, 500}, page), QRect(0, 0, 1000, 1000));
    EXPECT_EQ(print::fittedRect({100, 700}, page), QRect(0, 0, 200, 1400));
    EXPECT_EQ(print::fittedRect({30000, 3}, page), QRect(0, 0, 1000, 1));
    EXPECT_TRUE(print::fittedRect({0, 10}, page).isEmpty());
}

// Black in its left half and in a square at its bottom-right corner, white elsewhere.
class TestCard : public QWidget {
public:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        painter.fillRect(event->rect(), Qt::white);
        painter.fillRect(QRect(0, 0, width() / 2, height()), Qt::black);
        painter.fillRect(QRect(width() - 100, height() - 100, 100, 100), Qt::black);
    }
};

// The first page of a PDF file as an image of the given resolution.
QImage pdfPage(const QString& pdf, int dpi) {
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-singlefile"),
                  QStringLiteral("-png"), pdf, pdf});
    render.waitForFinished(60000);
    return QImage(pdf + QStringLiteral(".png"));
}

TEST(PrintWidget, AWidgetLargerThanTheScreenPrintsWholeOnOnePageFittedToIt) {
    TempDir dir;
    TestCard card;
    card.resize(6000, 4000); // larger than any screen, rendered rather than read from it
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("page.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Portrait);
    ASSERT_TRUE(print::printWidget(card, printer));

    const QImage page = pdfPage(QString::fromStdString(dir.file("page.pdf")), 72);
    ASSERT_FALSE(page.isNull()) << "pdftoppm could not read the page";
    // The page is A4 at 72 dpi with Qt's default margins; the card fills the printable width.
    const QRect area = printer.pageRect(QPrinter::Point).toAlignedRect();
    const QRect paper(QPoint(0, 0), printer.paperRect(QPrinter::Point).size().toSize());
    EXPECT_EQ(page.size(), paper.size());
    const QRect card72(area.topLeft(), QSize(area.width(), area.width() * 4000 / 6000));
    const auto grey = [&page](QPoint at) { return qGray(page.pixel(at)); };
    EXPECT_LT(grey(card72.topLeft() + QPoint(3, 3)), 60);
    EXPECT_LT(grey({card72.left() + card72.width() / 4, card72.center().y()}), 60);
    EXPECT_GT(grey({card72.left() + card72.width() * 3 / 4, card72.center().y()}), 200);
    EXPECT_LT(grey(card72.bottomRight() - QPoint(2, 2)), 60);   // the far corner is on the page
    EXPECT_GT(grey(card72.bottomRight() + QPoint(-2, 8)), 200); // nothing below the card
}

} // namespace
} // namespace tavo::test
