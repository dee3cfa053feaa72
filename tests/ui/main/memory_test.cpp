// Commands on the largest picture a header can describe with the address space held short, as
// on a machine out of memory: a command either runs or says "メモリが足りません" and leaves
// every menu, mode and element as it was; none ends the program.
#include "core/texts.h"
#include "tests/ui/main/window_fixture.h"
#include "ui/main/work_surface.h"

#include <QTest>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <map>

namespace tavo::test {
namespace {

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
        // 99999 x 9999: the rows are a hole in the file, read as zeros.
        const std::string path = dir.file("LARGEST.BID");
        writeBytes(path, bidFile("999999999 Bit Image Data", ""));
        std::filesystem::resize_file(path, 32 + std::uintmax_t(12500) * 9999);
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
    bool refusedForWantOfMemory(const std::function<void()>& act) {
        const auto seen = answerNextMessage();
        holdAddressSpaceShort();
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

TEST_F(MemoryTest, EditModeAndClipModeNeedNoPictureSizedMemory) {
    // The work surface makes its 32-bit pixels a tile at a time where a drawing touches it.
    for (const char* command : {"PAINT", "BIDCUT"}) {
        EXPECT_FALSE(refusedForWantOfMemory(command)) << command;
        EXPECT_TRUE(action(command)->isChecked()) << command;
        action(command)->trigger();
    }
}

TEST_F(MemoryTest, AFloodFillWithoutMemoryForTheWholeSurfaceSaysItAndFillsNothing) {
    action("PAINT")->trigger();
    action("MNUPNT")->trigger();
    auto* surface = element<WorkSurface>("BUFFERPIC");
    const WindowState before = state();
    EXPECT_TRUE(refusedForWantOfMemory([&] {
        QTest::mouseDClick(window->windowHandle(), Qt::LeftButton, {},
                           surface->mapTo(window.get(), QPoint(1, 1)));
    }));
    EXPECT_EQ(state(), before);
    // Read from the screen: the whole surface would be the 4 GB the fill could not have.
    EXPECT_EQ(surface->grab(QRect(1, 1, 1, 1)).toImage().pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu)
        << "nothing is filled";
}

TEST_F(MemoryTest, OpeningWithoutMemoryForTheNewPictureKeepsTheOneOnDisplay) {
    const WindowState before = state();
    const QString title = window->windowTitle();
    const auto shown = element<MonoPictureWidget>("Image1")->picture();
    const auto seen = answerNextMessage();
    holdAddressSpaceShort(rlim_t(32) << 20);
    window->values().BidFileName = dir.file("LARGEST.BID");
    const ConvertOutcome outcome = window->convertAndPresent();
    putLimitBack();
    EXPECT_EQ(outcome, ConvertOutcome::OutOfMemory);
    EXPECT_TRUE(seen->shown);
    EXPECT_EQ(seen->text, QString::fromUtf8(texts::OutOfMemory));
    EXPECT_EQ(window->windowTitle(), title);
    EXPECT_EQ(element<MonoPictureWidget>("Image1")->picture(), shown);
    EXPECT_EQ(window->values().PictureWidth, 100000);
    EXPECT_EQ(state(), before);
}

TEST_F(MemoryTest, ZoomsShowOnlyThePartOnScreenAndNeedNoPictureSizedMemory) {
    for (const char* command : {"BAI1_2", "BAI1_3", "BAI1_4", "BAI1_15", "BAI2"}) {
        EXPECT_FALSE(refusedForWantOfMemory(command)) << command;
        EXPECT_TRUE(element("TMPPIC")->isVisible()) << command;
        EXPECT_FALSE(topMenu("VIEWMODE")->menuAction()->isEnabled()) << command;
        action("BIEWSTD")->trigger();
    }
}

} // namespace
} // namespace tavo::test
