// A signal to end reaches a program whose main thread never comes back to its event loop: it
// still ends, with status 0, and its temporary picture and a save's new file are gone.
#include "platform/posix/atomic_file.h"
#include "platform/posix/unique_fd.h"
#include "platform/window/termination_signals.h"
#include "tests/support/child_wait.h"
#include "tests/support/temp_dir.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo::window {
namespace {

// Takes the signals as the program does, then holds its main thread for ever in the middle of
// a save, as a wait that never ends would; tells the parent through ready when it is there.
[[noreturn]] void holdForEver(const std::string& picture, const std::string& saved, int ready) {
    int argc = 1;
    char name[] = "forced_end";
    char* argv[] = {name, nullptr};
    QCoreApplication application(argc, argv);
    onTerminationSignals(&application, [](int) { QCoreApplication::exit(0); });
    removeOnForcedEnd(picture);
    writeFileAtomically(saved, 0600, [ready](int) {
        [[maybe_unused]] const ssize_t told = ::write(ready, "x", 1);
        for (;;) {
            ::pause();
        }
        return true;
    });
    ::_exit(9);
}

TEST(ForcedEnd, ASignalEndsAProgramHeldOutsideItsEventLoop) {
    test::TempDir dir;
    const std::string picture = dir.file("~TV1.TMP");
    test::writeBytes(picture, "picture");
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const UniqueFd ready(fds[0]);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        holdForEver(picture, dir.file("SAVED.BMP"), fds[1]);
    }
    ::close(fds[1]);
    pollfd told{ready.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&told, 1, 60000), 1) << "the child never reached its save";
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2);
    ASSERT_EQ(::kill(child, SIGTERM), 0);

    const auto ended = test::waitForChild(child, std::chrono::seconds(60));
    ASSERT_TRUE(ended) << "SIGTERM did not end the program";
    const int status = *ended;
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 0)
        << "the temporary picture and the save's new file are gone";
}

} // namespace
} // namespace tavo::window
