// The main window's appearance: its elements with their design places and first states, the
// menu bar, and the connections of the viewing events.
#include "ui/main/main_window.h"

#include "core/texts.h"
#include "platform/posix/start_times.h"
#include "platform/window/accessibility.h"
#include "platform/window/help_context.h"
#include "platform/window/twips.h"
#include "ui/guard/memory_guard.h"
#include "ui/main/client_area.h"
#include "ui/main/menu_state.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/program_icon.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>

#include <optional>

// Kept outside namespace tavo because Q_INIT_RESOURCE declares the resource's init function where
// it stands: inside a namespace it would name a function that does not exist, and the link would
// fail.
static void initTavoResources() {
    Q_INIT_RESOURCE(tavo);
}

namespace tavo {
namespace {

// Must not be 0, which the F1 lookup takes as no context number. The window and its focusable
// elements share it, so F1 on any of them leads to the same topic.
constexpr int kHelpContextWindow = 1000;

// A design rectangle in twips.
struct TwipsRect {
    // The last two are sizes, not a right and a bottom edge: kVScroll1 runs from 3600 to 3600 +
    // 255 = 3855, the full width of kClientOnScreen.
    int left, top, width, height;
};

constexpr TwipsRect kImage1{120, 120, 3375, 1935};
constexpr TwipsRect kBufferPic{2040, 480, 1215, 975};
constexpr TwipsRect kTmpPic{360, 1080, 975, 735};
constexpr TwipsRect kHScroll1{0, 2160, 3615, 255};
constexpr TwipsRect kVScroll1{3600, 0, 255, 2175};
constexpr TwipsRect kBtnNul{3600, 2160, 255, 255};
constexpr TwipsRect kOmake{240, 240, 480, 480};
// The area below the menu bar, without the bar itself; the constructor adds the bar's height.
constexpr TwipsRect kClientOnScreen{945, 1890, 3855, 2400};

// Sets the place relative to the widget's parent. At 15 twips to the pixel kImage1 becomes 8, 8,
// 225, 129.
void placeAtDesign(QWidget& widget, const TwipsRect& design) {
    widget.setGeometry(window::twipsToPixelsX(widget, design.left),
                       window::twipsToPixelsY(widget, design.top),
                       window::twipsToPixelsX(widget, design.width),
                       window::twipsToPixelsY(widget, design.height));
}

// Hands the widget back with its own type, so that creating, naming and storing it is one
// expression. It takes no ownership: the parent given at creation deletes the widget.
template <typename Widget> Widget* element(Widget* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// What a screen reader says of each element: its role where Qt's class tells none, its name.
void nameForReaders(QWidget& widget, const char* name,
                    std::optional<QAccessible::Role> role = std::nullopt) {
    if (role) {
        window::setAccessible(widget, *role, QString::fromUtf8(name));
    } else {
        widget.setAccessibleName(QString::fromUtf8(name));
    }
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    // Before anything loads from ":/tavo/": createClientArea reads the OMAKE pixmap from there and
    // would get an empty one.
    initTavoResources();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(texts::InitialTitle));
    giveProgramIconAfterFirstFrame(*this);
    start_times::note("icon");
    window::setHelpContext(*this, kHelpContextWindow);
    createMenuBar();
    start_times::note("menus");
    createClientArea();
    start_times::note("client area");
    // The connect calls use the menu's actions and the elements as senders, so both must exist by
    // now.
    connectViewing();
    connectFileCommands();
    connectDrawing();
    connectHelpCommands();
    connectOutput();
    connectPrinting();
    connectColourCommand();

    // setGeometry counts the menu bar as part of the window, so the top moves up and the height
    // grows by the same amount. With 15 twips to the pixel and a bar of 22 pixels, the top is 126
    // - 22 = 104 and the height 160 + 22 = 182, which leaves the client area at 126. The size hint
    // is used because the bar has not been laid out yet.
    const int menuHeight = menuBar()->sizeHint().height();
    setGeometry(window::twipsToPixelsX(*this, kClientOnScreen.left),
                window::twipsToPixelsY(*this, kClientOnScreen.top) - menuHeight,
                window::twipsToPixelsX(*this, kClientOnScreen.width),
                window::twipsToPixelsY(*this, kClientOnScreen.height) + menuHeight);
    // On the application rather than the window, so that keys pressed in an open menu, a popup of
    // its own, are seen too.
    qApp->installEventFilter(this);
    start_times::note("window constructed");
}

MainWindow::~MainWindow() {
    // The application may be gone already. The filter goes before the elements, so that events
    // sent while they are deleted do not pass through a window being taken apart.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->removeEventFilter(this);
    }
    // The elements show the document and the drawing machine draws on it: they go first.
    m_drawing.reset();
    // Left to the base class, the elements would be deleted only after the members, and BUFFERPIC
    // would outlive the m_document it was built on. Deleting the client area takes its children
    // along and detaches it from the window.
    delete m_client;
}

void MainWindow::createMenuBar() {
    m_menu = buildMainMenu(*menuBar());
    nameForReaders(*menuBar(), "メニューバー");
}

// Children are created back to front: Image1, OMAKE, TMPPIC, BUFFERPIC, then the bars and
// the corner button in front of everything.
void MainWindow::createClientArea() {
    m_client = new ClientArea(this);
    setCentralWidget(m_client);

    m_image1 = element(new MonoPictureWidget(m_client), "Image1");
    placeAtDesign(*m_image1, kImage1);

    m_omake = element(new QLabel(m_client), "OMAKE");
    m_omake->setPixmap(QPixmap(QStringLiteral(":/tavo/omake.xpm")));
    // The mouse acts on whatever lies beneath the label, as if it were not there.
    m_omake->setAttribute(Qt::WA_TransparentForMouseEvents);
    placeAtDesign(*m_omake, kOmake);
    // An explicit hide, here and below, is what keeps a child out of sight when the window is
    // first shown; the others appear with it.
    m_omake->hide();

    m_tmpPic = element(new ZoomSurface(m_client), "TMPPIC");
    placeAtDesign(*m_tmpPic, kTmpPic);
    m_tmpPic->hide();

    m_bufferPic = element(new WorkSurface(m_document, m_client), "BUFFERPIC");
    placeAtDesign(*m_bufferPic, kBufferPic);
    m_bufferPic->hide();

    m_hScroll1 = element(new PictureScrollBar(Qt::Horizontal, m_client), "HScroll1");
    placeAtDesign(*m_hScroll1, kHScroll1);
    m_vScroll1 = element(new PictureScrollBar(Qt::Vertical, m_client), "VScroll1");
    placeAtDesign(*m_vScroll1, kVScroll1);
    m_btnNul = element(new QPushButton(m_client), "BTNNUL");
    placeAtDesign(*m_btnNul, kBtnNul);

    nameForReaders(*m_client, "画像領域", QAccessible::Pane);
    nameForReaders(*m_image1, "画像", QAccessible::Graphic);
    nameForReaders(*m_omake, "隠し絵");
    nameForReaders(*m_tmpPic, "拡大縮小した画像", QAccessible::Graphic);
    nameForReaders(*m_bufferPic, "作業画面", QAccessible::Canvas);
    nameForReaders(*m_hScroll1, texts::HorizontalScrollBar);
    nameForReaders(*m_vScroll1, texts::VerticalScrollBar);
    nameForReaders(*m_btnNul, "隠し絵の表示切り替え");
    // Scroll bars and plain widgets refuse the keyboard focus by default; StrongFocus lets them
    // take it by Tab and by click. Image1 and OMAKE are left out and need no number of their own,
    // since the F1 lookup climbs to the window's.
    for (QWidget* focusable :
         std::initializer_list<QWidget*>{m_hScroll1, m_vScroll1, m_btnNul, m_bufferPic, m_tmpPic}) {
        focusable->setFocusPolicy(Qt::StrongFocus);
        window::setHelpContext(*focusable, kHelpContextWindow);
    }
}

void MainWindow::connectViewing() {
    // A new size or place of the view paints what comes into sight: guarded as the commands.
    connect(m_client, &ClientArea::resized, this, guarded(this, [this] { layoutPictureArea(); }));
    connect(
        m_client, &ClientArea::wheelTurned, this,
        guarded(this, [this](int notches, bool horizontal) { turnWheel(notches, horizontal); }));
    connect(m_client, &ClientArea::zoomWheelTurned, this,
            guarded(this, [this](int notches) { turnZoomWheel(notches); }));
    // valueChanged comes for changes made by the program as well as by the user, but not when the
    // value stays the same. That is why a surface moved to 0, 0 by edit mode stays there until the
    // bar really changes.
    connect(m_hScroll1, &QScrollBar::valueChanged, this,
            guarded(this, [this](int value) { scrollHorizontally(value); }));
    connect(m_vScroll1, &QScrollBar::valueChanged, this,
            guarded(this, [this](int value) { scrollVertically(value); }));
    connect(m_btnNul, &QPushButton::clicked, this, &MainWindow::toggleHiddenPicture);

    connect(m_menu.BIEWSTD, &QAction::triggered, this,
            guarded(this, [this] { showStandardView(); }));
    // The thirds are rounded to two places: 1000 times the factor gives 330 and 670, not 333 and
    // 667.
    const std::pair<QAction*, float> factors[] = {
        {m_menu.BAI1_4, 0.25f},  {m_menu.BAI1_3, 0.33f}, {m_menu.BAI1_2, 0.5f},
        {m_menu.BAI1_15, 0.67f}, {m_menu.BAI2, 2.0f},
    };
    for (const auto& [action, factor] : factors) {
        // The factor is copied into the lambda, because the table is gone by the time the action
        // is triggered.
        connect(action, &QAction::triggered, this,
                guarded(this, [this, zoom = factor] { ZoomPicture(zoom); }));
    }
}

} // namespace tavo
