/*
 * Lets a test trigger a save or copy command, answer the modal windows it opens and read the
 * resulting picture back as plain pixels. The step functions return closures that run later, once
 * per window; run() builds the script from them before it triggers the command, so the answers are
 * ready when the first window opens. TearDown undoes what a test did to the process: its current
 * folder and the clipboard.
 */
#pragma once

#include "tests/support/surface_pixels.h"
#include "tests/ui/file/modal_script.h"
#include "tests/ui/main/window_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>

namespace tavo::test {

// A picture read back through Qt's own readers, as 0x00RRGGBB pixels.
inline gdi::Surface imagePixels(const QImage& image) {
    gdi::Surface out(image.width(), image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // QImage::pixel gives 0xAARRGGBB; the mask drops the alpha byte, so opaque white
            // 0xFFFFFFFF compares equal to 0x00FFFFFF.
            out.setPixel(x, y, image.pixel(x, y) & 0xFFFFFFu);
        }
    }
    return out;
}

// The pixels of a one-bit pattern in two colours (0x00RRGGBB).
inline gdi::Surface patternPixels(int width, int height, const std::function<bool(int, int)>& fore,
                                  std::uint32_t backColour = 0xFFFFFF,
                                  std::uint32_t foreColour = 0) {
    gdi::Surface out(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            out.setPixel(x, y, fore(x, y) ? foreColour : backColour);
        }
    }
    return out;
}

// What a message box showed.
struct Message {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Steps for the modal windows of a command.
inline ModalScript::Step answer(Message* seen, QMessageBox::StandardButton button) {
    return [seen, button](QWidget& modal) {
        auto* box = qobject_cast<QMessageBox*>(&modal);
        // A failed ASSERT here returns from the lambda alone, before the null box is used; the
        // test itself goes on.
        ASSERT_NE(box, nullptr) << "expected a message, got " << modal.objectName().toStdString();
        if (seen) {
            *seen = {box->windowTitle(), box->text(), box->icon()};
        }
        box->button(button)->click();
    };
}
inline ModalScript::Step chooseName(const QString& name, QString* offered = nullptr) {
    return [name, offered](QWidget& modal) {
        auto* text = modal.findChild<QLineEdit*>(QStringLiteral("FILETEXT"));
        ASSERT_NE(text, nullptr) << "expected the chooser";
        // Read before setText below replaces the proposed name. The pointer is kept until the step
        // runs, so its target must outlive the script.
        if (offered) {
            *offered = text->text();
        }
        text->setText(name);
        modal.findChild<QPushButton*>(QStringLiteral("cmdOpenSave_0"))->click();
    };
}
inline ModalScript::Step cancelChooser() {
    return [](QWidget& modal) {
        auto* cancel = modal.findChild<QPushButton*>(QStringLiteral("cmdOpenSave_1"));
        ASSERT_NE(cancel, nullptr) << "expected the chooser";
        cancel->click();
    };
}

class OutputTest : public WindowTest {
protected:
    // Runs a command while the script answers what it opens.
    bool run(const char* item, std::deque<ModalScript::Step> steps) {
        ModalScript script(std::move(steps));
        trigger(item);
        // Handles what the command left in the event queue before the script is asked whether it
        // is finished.
        QApplication::processEvents();
        return script.finished();
    }
    static QImage clipboardImage(const char* format) {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        // A format the clipboard lacks gives empty bytes and so a null image, the same as no data
        // at all.
        return data ? QImage::fromData(data->data(QString::fromLatin1(format))) : QImage();
    }
    // The chooser saves into the process's current folder: the test's own.
    void inFolder(const std::string& folder) {
        // Call this once a test: a second call would remember the test's folder as the old one.
        m_oldFolder = std::filesystem::current_path();
        std::filesystem::current_path(folder);
    }
    void TearDown() override {
        // Empty means that inFolder was not called, so there is nothing to restore.
        if (!m_oldFolder.empty()) {
            std::filesystem::current_path(m_oldFolder);
        }
        QGuiApplication::clipboard()->clear();
        WindowTest::TearDown();
    }

private:
    std::filesystem::path m_oldFolder;
};

} // namespace tavo::test
