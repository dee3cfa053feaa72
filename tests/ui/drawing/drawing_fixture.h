#pragma once

#include "platform/gdi/surface.h"
#include "tests/support/temp_dir.h"
#include "ui/main/main_window.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/work_surface.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace tavo::test {

// A BID file whose pixel (x, y) is foreground where pattern(x, y) holds.
inline std::string bidOf(int width, int height, const std::function<bool(int, int)>& pattern) {
    char line[64];
    std::snprintf(line, sizeof line, "%5d%4d Bit Image Data", width, height);
    const int rowBytes = (width + 7) / 8;
    std::string rows(std::size_t(rowBytes * height), '\0');
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (pattern(x, y)) {
                rows[std::size_t(y * rowBytes + x / 8)] |= char(0x80 >> (x % 8));
            }
        }
    }
    return bidFile(line, rows);
}

inline std::string blankBid(int width, int height) {
    return bidOf(width, height, [](int, int) { return false; });
}

// Every pixel of two surfaces, reporting the first that differs.
inline ::testing::AssertionResult samePixels(const gdi::Surface& actual,
                                             const gdi::Surface& expected) {
    if (actual.width() != expected.width() || actual.height() != expected.height()) {
        return ::testing::AssertionFailure()
               << "size " << actual.width() << "x" << actual.height() << ", expected "
               << expected.width() << "x" << expected.height();
    }
    for (std::int32_t y = 0; y < actual.height(); ++y) {
        for (std::int32_t x = 0; x < actual.width(); ++x) {
            if (actual.pixel(x, y) != expected.pixel(x, y)) {
                return ::testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << actual.pixel(x, y)
                       << ", expected " << expected.pixel(x, y);
            }
        }
    }
    return ::testing::AssertionSuccess();
}

// A main window started on a picture in a fresh temporary folder, with the work surface and
// the menu at hand. Mouse events go through the window as the platform delivers them (so the
// pointer grab and double-click detection are Qt's own), unless a helper says otherwise.
class DrawingTest : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<MainWindow> window;

    void SetUp() override {
        ::setenv("TMP", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        window = std::make_unique<MainWindow>();
    }
    void TearDown() override {
        window.reset();
        ::unsetenv("TMP");
        ::unsetenv("XDG_CONFIG_HOME");
    }

    void startOn(const std::string& bid, QSize client = {257, 160}) {
        const std::string path = dir.file("PIC.BID");
        writeBytes(path, bid);
        // Start-up places the window from the profile; the client size comes after it.
        window->startUp(QString::fromStdString(path));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        for (int attempt = 0; attempt < 3 && window->centralWidget()->size() != client; ++attempt) {
            window->resize(client + (window->size() - window->centralWidget()->size()));
            QApplication::processEvents();
        }
        ASSERT_EQ(window->centralWidget()->size(), client);
        QApplication::processEvents();
    }

    SharedValues& values() { return window->values(); }
    template <typename T = QWidget> T* element(const char* name) const {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QAction* action(const char* name) const { return element<QAction>(name); }
    bool checked(const char* name) const { return action(name)->isChecked(); }
    void trigger(const char* name) const { action(name)->trigger(); }
    WorkSurface* surface() const { return element<WorkSurface>("BUFFERPIC"); }
    bool shown(const char* name) const { return !element(name)->isHidden(); }

    // Edit mode on, optionally with a tool chosen.
    void enterEditMode(const char* tool = nullptr) {
        trigger("PAINT");
        if (tool) {
            trigger(tool);
        }
    }
    // A copy of the work surface's pixels as they are now.
    gdi::Surface pixels() const {
        const gdi::Surface* image = surface()->retainedImage();
        EXPECT_NE(image, nullptr);
        return image ? *image : gdi::Surface{};
    }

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
    // The colour a pixel of the work surface is painted in on screen, as 0x00RRGGBB.
    QRgb painted(QPoint at) const {
        return surface()->grab(QRect(at, QSize(1, 1))).toImage().pixel(0, 0) & 0xFFFFFFu;
    }
};

} // namespace tavo::test
