#pragma once
// A main window showing the largest picture a header can describe, and the means to run a
// command with the address space held short, as on a machine out of memory.
#include "core/texts.h"
#include "tests/ui/main/window_fixture.h"

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

namespace tavo::test {

// What the user can see of the window's state.
struct WindowState {
    std::map<std::string, std::tuple<bool, bool, bool>> items; // enabled, visible, checked
    std::map<std::string, bool> shown;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// Address space beyond what the process holds when the limit is set: room for a command's
// bookkeeping and a message box, far too little for a copy of the picture at 32 bits a pixel.
constexpr rlim_t kHeadroomBytes = rlim_t(384) << 20;

class MemoryTest : public WindowTest {
protected:
    void SetUp() override {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "the sanitizer reserves more address space than any limit allows";
#endif
        WindowTest::SetUp();
        const std::string path = dir.file("LARGEST.BID");
        writeLargest(path);
        window->startUp(QString::fromStdString(path));
        resizeClient(257, 160);
        QApplication::processEvents();
        ASSERT_EQ(window->values().PictureWidth, 100000);
        ASSERT_EQ(::getrlimit(RLIMIT_AS, &m_before), 0);
        m_haveLimit = true;
    }
    void TearDown() override {
        if (m_haveLimit) {
            ::setrlimit(RLIMIT_AS, &m_before);
        }
        WindowTest::TearDown();
    }

    // 99999 x 9999: the rows are a hole in the file, read as zeros.
    virtual void writeLargest(const std::string& path) {
        writeBytes(path, bidFile("999999999 Bit Image Data", ""));
        std::filesystem::resize_file(path, 32 + std::uintmax_t(12500) * 9999);
    }

    void putLimitBack() {
        ::setrlimit(RLIMIT_AS, &m_before);
    }
    void holdAddressSpaceShort(rlim_t headroom = kHeadroomBytes) {
        std::ifstream statm("/proc/self/statm");
        rlim_t pages = 0;
        statm >> pages;
        const rlimit limit{pages * rlim_t(::sysconf(_SC_PAGESIZE)) + headroom, m_before.rlim_max};
        ASSERT_EQ(::setrlimit(RLIMIT_AS, &limit), 0);
    }

    WindowState state() const {
        WindowState seen;
        for (QAction* item : window->findChildren<QAction*>()) {
            if (!item->objectName().isEmpty()) {
                seen.items[item->objectName().toStdString()] = {
                    item->isEnabled(), item->isVisible(), item->isChecked()};
            }
        }
        for (QMenu* top : window->findChildren<QMenu*>()) {
            seen.items[top->objectName().toStdString()] = {top->menuAction()->isEnabled(),
                                                           top->menuAction()->isVisible(), false};
        }
        for (const char* name : {"Image1", "BUFFERPIC", "TMPPIC"}) {
            seen.shown[name] = element(name)->isVisible();
        }
        return seen;
    }

    // Runs the menu command under the limit and tells whether it said it had no memory.
    bool refusedForWantOfMemory(const char* command) {
        return refusedForWantOfMemory([&] { action(command)->trigger(); });
    }
    bool refusedForWantOfMemory(const std::function<void()>& act,
                                rlim_t headroom = kHeadroomBytes) {
        const auto seen = answerNextMessage();
        holdAddressSpaceShort(headroom);
        act();
        QApplication::processEvents();
        ::setrlimit(RLIMIT_AS, &m_before);
        if (seen->shown) {
            EXPECT_EQ(seen->text, QString::fromUtf8(texts::OutOfMemory));
            EXPECT_EQ(seen->icon, QMessageBox::Warning);
        }
        return seen->shown;
    }

private:
    rlimit m_before{};
    bool m_haveLimit = false; // m_before holds the limit to put back
};

} // namespace tavo::test
