#include "ui/about/about_window.h"

#include "platform/window/frame_hints.h"
#include "platform/window/outer_geometry.h"
#include "platform/window/twips.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

namespace tavo {
namespace {

constexpr int kClientWidth = 4050;
constexpr int kClientHeight = 1425;

struct Design {
    int left, top, width, height;
};

QFont minchoFont(double points) {
    QFont font(QStringLiteral("標準明朝"));
    font.setPointSizeF(points);
    return font;
}

// At 15 twips to the pixel (96 dpi), {240, 600, 480, 480} becomes a 32 x 32 pixel box at (16, 40),
// which fits the icon's 32 x 32 pixmap.
void placeAtDesign(QWidget& widget, const char* name, const Design& design) {
    widget.setObjectName(QString::fromLatin1(name));
    widget.setGeometry(window::twipsToPixelsX(widget, design.left),
                       window::twipsToPixelsY(widget, design.top),
                       window::twipsToPixelsX(widget, design.width),
                       window::twipsToPixelsY(widget, design.height));
}

// Starts from the widget's present palette, so a text colour set earlier survives. Without
// autoFillBackground a child widget would not paint its Window colour.
void paintBackground(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, colour);
    widget.setPalette(palette);
    widget.setAutoFillBackground(true);
}

QLabel* label(QWidget& parent, const char* name, const char* text, const Design& design,
              double points, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop) {
    auto* shown = new QLabel(QString::fromUtf8(text), &parent);
    placeAtDesign(*shown, name, design);
    shown->setFont(minchoFont(points));
    shown->setAlignment(alignment);
    // A label is opaque in the platform's window background colour unless told otherwise.
    paintBackground(*shown, QApplication::palette().color(QPalette::Base));
    return shown;
}

void setTextColour(QLabel& shown, const QColor& colour) {
    QPalette palette = shown.palette();
    palette.setColor(QPalette::WindowText, colour);
    shown.setPalette(palette);
}

} // namespace

AboutWindow::AboutWindow(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FRMINFO"));
    setWindowTitle(QStringLiteral("ＴＡＶＯについて"));
    window::useTitleOnlyFrame(*this);
    setModal(true);
    setFixedSize(window::twipsToPixelsX(*this, kClientWidth),
                 window::twipsToPixelsY(*this, kClientHeight));
    // The hex values noted beside the colours hold blue in the highest byte and red in the lowest,
    // the reverse of QColor's arguments.
    paintBackground(*this, QColor(0xFF, 0xFF, 0x80)); // &H0080FFFF
    buildLayout(icon);
    window::centreOnScreenAt(*this, 1.0 / 3.0, 0.5);
}

void AboutWindow::buildLayout(const QIcon& icon) {
    QLabel* description = label(*this, "Label1", "BID picture viewer for Linux",
                                {120, 240, 3855, 255}, 12, Qt::AlignCenter);
    setTextColour(*description, QColor(0x00, 0x00, 0xFF)); // &H00FF0000
    paintBackground(*description, Qt::white);

    auto* image = new QLabel(this);
    placeAtDesign(*image, "Image1", {240, 600, 480, 480});
    image->setPixmap(icon.pixmap(32, 32));
    image->setAccessibleName(QStringLiteral("TAVOのアイコン"));

    auto* button = new QPushButton(QStringLiteral("Dadi Zuri Veru "), this);
    placeAtDesign(*button, "Command1", {960, 600, 2055, 375});
    button->setFont(minchoFont(9.75));
    button->setDefault(true);
    button->setFocus();
    connect(button, &QPushButton::clicked, this, &QDialog::accept);

    QLabel* version = label(*this, "Label2", "Ver 1.5b", {3120, 600, 855, 255}, 9.75);
    setTextColour(*version, QColor(0xFF, 0x00, 0x00)); // &H000000FF
    label(*this, "Label3", "tavo@users.example", {840, 1080, 1815, 255}, 9.75);
    // Its lowest 30 twips lie below the client area and are cut off.
    label(*this, "Label4", "TAVO 工房", {2760, 1080, 1215, 375}, 12);
}

void showAboutWindow(QWidget* owner) {
    // The icon comes from the owner's top-level window, so any widget inside it will do as owner;
    // a null owner falls back to the application's icon.
    const QIcon icon = owner ? owner->window()->windowIcon() : QApplication::windowIcon();
    AboutWindow about(icon, owner);
    about.exec();
}

} // namespace tavo
