#pragma once

#include "bench/gdi/document_page.h"
#include "tests/support/temp_dir.h"
#include "ui/main/main_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>

namespace tavo::bench {

// A main window started up on a BID file of page, with its temporary picture and its profile
// in a private folder: on screen with its client area at the given size, or never shown.
struct ShownPicture {
    test::TempDir dir;
    std::unique_ptr<MainWindow> window;

    explicit ShownPicture(const gdi::MonoBitmap& page, std::optional<QSize> client = {}) {
        gdi::bench::writeBid(page, dir.file("PAGE.BID"));
        ::setenv("TMP", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", dir.path().c_str(), 1);
        window = std::make_unique<MainWindow>();
        if (client) {
            window->show();
            resizeClient(client->width(), client->height());
        }
        window->startUp(QString::fromStdString(dir.file("PAGE.BID")));
        QApplication::processEvents();
    }
    void resizeClient(int width, int height) {
        const QSize extra = window->size() - window->centralWidget()->size();
        window->resize(QSize(width, height) + extra);
        QApplication::processEvents();
    }
};

// Answers the next message box (a command's question) with OK as soon as it is shown.
inline void confirmSoon() {
    QTimer::singleShot(10, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->button(QMessageBox::Ok)->click();
        } else {
            confirmSoon();
        }
    });
}

} // namespace tavo::bench
