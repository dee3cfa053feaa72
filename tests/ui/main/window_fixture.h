#pragma once

#include "platform/gdi/surface.h"
#include "tests/support/message_answer.h"
#include "tests/support/surface_pixels.h"
#include "tests/support/temp_dir.h"
#include "ui/main/main_window.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/picture_widgets.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

namespace tavo::test {

// A BID file of the given size whose pixel at (x, y) is foreground where pattern says so.
template <typename Pattern> std::string bidPicture(int width, int height, Pattern pattern) {
    char line[64];
    std::snprintf(line, sizeof line, "%5d%4d Bit Image Data", width, height);
    const int rowBytes = (width + 7) / 8;
    std::string rows(std::size_t(rowBytes * height), '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < rowBytes * 8; ++x) {
            if (pattern(x, y)) {
                rows[std::size_t(y * rowBytes + x / 8)] |= char(0x80 >> (x % 8));
            }
        }
    }
    return bidFile(line, rows);
}

inline std::string blankBid(int width, int height) {
    return bidPicture(width, height, [](int, int) { return false; });
}

// A main window in a fresh temporary folder, with its elements, its menu and the work surface
// at hand. Mouse events on the work surface go through the window as the platform delivers
// them (so the pointer grab and double-click detection are Qt's own).
class WindowTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        ::setenv("TMP", dir.path().c_str(), 1);
        // Start-up reads and the exits write the profile: a fresh one in the folder.
        ::setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        window.reset();
        ::unsetenv("TMP");
        ::unsetenv("XDG_CONFIG_HOME");
    }

    template <typename T = QWidget> T* element(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* action(const char* name) const { return element<QAction>(name); }
    bool checked(const char* name) const { return action(name)->isChecked(); }
    void trigger(const char* name) const { action(name)->trigger(); }
    bool shown(const char* name) const { return !element(name)->isHidden(); }
    QMenu* topMenu(const char* name) const { return element<QMenu>(name); }
    QWidget* client() const { return window->centralWidget(); }
    PictureScrollBar* hbar() const { return element<PictureScrollBar>("HScroll1"); }
    PictureScrollBar* vbar() const { return element<PictureScrollBar>("VScroll1"); }
    WorkSurface* surface() const { return element<WorkSurface>("BUFFERPIC"); }
    SharedValues& values() { return window->values(); }

    // Makes the client area exactly width x height pixels.
    void resizeClient(int width, int height) {
        for (int attempt = 0; attempt < 3 && client()->size() != QSize(width, height); ++attempt) {
            const QSize extra = window->size() - client()->size();
            window->resize(QSize(width, height) + extra);
            QApplication::processEvents();
        }
        ASSERT_EQ(client()->size(), QSize(width, height));
    }

    // The profile that the next start-up reads.
    void writeProfile(const std::string& text) const {
        std::filesystem::create_directories(dir.file("config/tavo"));
        writeBytes(dir.file("config/tavo/tavo.ini"), text);
    }

    // Starts up on a BID file written into the temporary folder, then gives the client area
    // the size the test needs (start-up places the window from the profile).
    void startOn(const std::string& bid, int clientWidth = 257, int clientHeight = 160) {
        const std::string path = dir.file("PIC.BID");
        writeBytes(path, bid);
        window->startUp(QString::fromStdString(path));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        resizeClient(clientWidth, clientHeight);
        QApplication::processEvents();
    }

    // The colour of a pixel of a widget as painted on screen, as 0x00RRGGBB.
    static QRgb paintedPixel(QWidget& widget, int x, int y) {
        const QImage image = widget.grab(QRect(x, y, 1, 1)).toImage();
        return image.pixel(0, 0) & 0xFFFFFFu;
    }

    // Edit mode on, optionally with a tool chosen.
    void enterEditMode(const char* tool = nullptr) {
        trigger("PAINT");
        if (tool) {
            trigger(tool);
        }
    }
    // A copy of the work surface's pixels as they are now.
    gdi::Surface pixels() const {
        const gdi::TiledSurface* drawn = window->document().drawnPixels();
        EXPECT_NE(drawn, nullptr);
        if (!drawn) {
            return {};
        }
        gdi::Surface copy(drawn->width(), drawn->height());
        drawn->read(copy.rect(), copy.row(0), std::size_t(copy.width()));
        return copy;
    }

    // The mouse on the work surface, at positions in its own pixels.
    QPoint inWindow(QPoint onSurface) const { return surface()->mapTo(window.get(), onSurface); }
    QWindow* handle() const { return window->windowHandle(); }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(handle(), button, {}, inWindow(at));
    }
    void moveTo(QPoint at) { QTest::mouseMove(handle(), inWindow(at)); }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseRelease(handle(), button, {}, inWindow(at));
    }
    void doubleClick(QPoint at) { QTest::mouseDClick(handle(), Qt::LeftButton, {}, inWindow(at)); }
    // A left-button drag through the given points, released at the last.
    void drag(std::initializer_list<QPoint> points) {
        const QPoint* point = points.begin();
        press(*point);
        for (++point; point != points.end(); ++point) {
            moveTo(*point);
        }
        release(*(points.end() - 1));
    }
};

} // namespace tavo::test
