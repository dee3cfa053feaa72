#pragma once

#include "tests/support/message_answer.h"
#include "tests/support/temp_dir.h"
#include "ui/main/main_window.h"
#include "ui/main/picture_scroll_bar.h"
#include "ui/main/picture_widgets.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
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

// A main window in a fresh temporary folder, with its elements at hand.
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
    QMenu* topMenu(const char* name) const { return element<QMenu>(name); }
    QWidget* client() const { return window->centralWidget(); }
    PictureScrollBar* hbar() const { return element<PictureScrollBar>("HScroll1"); }
    PictureScrollBar* vbar() const { return element<PictureScrollBar>("VScroll1"); }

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
        resizeClient(clientWidth, clientHeight);
        QApplication::processEvents();
    }

    // The colour of a pixel of a widget as painted on screen.
    static QRgb paintedPixel(QWidget& widget, int x, int y) {
        const QImage image = widget.grab(QRect(x, y, 1, 1)).toImage();
        return image.pixel(0, 0) & 0xFFFFFFu;
    }
};

} // namespace tavo::test
