// The new file a writer fills is hidden and named as ours, and what a killed writer left is
// removed by the next writer in that folder, never a file someone is writing or one not ours.
#include "platform/posix/atomic_file.h"

#include "platform/posix/unique_fd.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <new>
#include <poll.h>
#include <regex>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tavo {
namespace {

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string contents(const std::string& path) {
    const std::vector<unsigned char> bytes = test::readBytes(path);
    return {bytes.begin(), bytes.end()};
}

bool isNewFileName(const std::string& name) {
    return std::regex_match(name, std::regex(R"(\.tavo-save-[A-Za-z0-9]{6})"));
}

FileWriter writing(const std::string& text) {
    return [text](int fd) { return writeFully(fd, text.data(), text.size()); };
}

TEST(NewFile, IsHiddenAndOursWhileItIsWritten) {
    test::TempDir dir;
    test::writeBytes(dir.file("PIC.BMP"), "old");
    for (const bool output : {true, false}) {
        std::vector<std::string> seen;
        const FileWriter writer = [&](int fd) {
            seen = namesIn(dir.path());
            return writing("new")(fd);
        };
        ASSERT_TRUE(output ? writeOutputFile(dir.file("PIC.BMP"), 0644, writer)
                           : writeFileAtomically(dir.file("PIC.BMP"), 0600, writer));
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[1], "PIC.BMP");
        EXPECT_TRUE(isNewFileName(seen[0])) << seen[0];
        EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"PIC.BMP"});
    }
}

TEST(NewFile, AWriterRemovesWhatKilledWritersLeftAndNothingElse) {
    test::TempDir dir;
    const std::string folder = dir.path() + "/";
    const struct {
        const char* name;
        bool left; // a regular file nobody holds: a leftover
    } regular[] = {
        {".tavo-save-abc123", true},      {".tavo-save-Z9y8X7", true},  {".tavo-save-12345", false},
        {".tavo-save-abc1234", false},    {".tavo-save-ab_123", false}, {"tavo-save-abc123", false},
        {".tavo-save-abc123.bmp", false}, {".TAVO-SAVE-abc123", false},
    };
    for (const auto& file : regular) {
        test::writeBytes(folder + file.name, "part");
    }
    // One being written: its writer holds it locked.
    test::writeBytes(folder + ".tavo-save-wr1tng", "part");
    const UniqueFd writer(::open((folder + ".tavo-save-wr1tng").c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(writer.get(), LOCK_EX), 0);
    // Of our name but not regular files; a link to a file nobody holds.
    std::filesystem::create_directory(folder + ".tavo-save-dir123");
    ASSERT_EQ(::mkfifo((folder + ".tavo-save-fifo12").c_str(), 0600), 0);
    test::writeBytes(folder + "victim", "keep");
    std::filesystem::create_symlink("victim", folder + ".tavo-save-lnk123");
    // Another folder is not looked at.
    std::filesystem::create_directory(folder + "sub");
    test::writeBytes(folder + "sub/.tavo-save-abc123", "part");

    ASSERT_TRUE(writeFileAtomically(folder + "OUT.BMP", 0644, writing("new")));
    for (const auto& file : regular) {
        EXPECT_EQ(std::filesystem::exists(folder + file.name), !file.left) << file.name;
    }
    for (const char* kept : {".tavo-save-wr1tng", ".tavo-save-dir123", ".tavo-save-fifo12",
                             ".tavo-save-lnk123", "victim", "sub/.tavo-save-abc123"}) {
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder + kept)))
            << kept;
    }
    EXPECT_EQ(contents(folder + "victim"), "keep");
}

TEST(NewFile, AWriterThatThrowsPartWayLeavesNothingOfItsOwn) {
    const struct {
        const char* name;
        std::function<bool(const std::string&, const FileWriter&)> write;
    } writers[] = {
        {"output",
         [](const std::string& t, const FileWriter& w) { return writeOutputFile(t, 0644, w); }},
        {"atomic",
         [](const std::string& t, const FileWriter& w) { return writeFileAtomically(t, 0600, w); }},
        {"scratch",
         [](const std::string& t, const FileWriter& w) { return replaceScratchFile(t, 0600, w); }},
    };
    const FileWriter throwing = [](int fd) {
        writing(std::string(1 << 20, 'x'))(fd);
        throw std::bad_alloc();
        return true;
    };
    for (const auto& writer : writers) {
        for (const bool existing : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (existing ? ", existing" : ", new"));
            test::TempDir dir;
            const std::string target = dir.file("PIC.BMP");
            if (existing) {
                test::writeBytes(target, "old");
            }
            EXPECT_THROW(writer.write(target, throwing), std::bad_alloc);
            EXPECT_EQ(namesIn(dir.path()),
                      existing ? std::vector<std::string>{"PIC.BMP"} : std::vector<std::string>{});
            if (existing) {
                EXPECT_EQ(contents(target), "old");
            }
        }
    }
}

// Sets the folder's modification time, as a change in it would (timestamps of changes a few
// milliseconds apart may be equal, so the test does not rely on them differing by themselves).
void setModified(const std::string& folder, const timespec& when) {
    const timespec times[2] = {{0, UTIME_OMIT}, when};
    ASSERT_EQ(::utimensat(AT_FDCWD, folder.c_str(), times, 0), 0);
}

TEST(NewFile, AWriterListsTheFolderOnlyWhenItChangedSinceOurLastFileInIt) {
    test::TempDir dir;
    ASSERT_TRUE(writeFileAtomically(dir.file("A.BMP"), 0644, writing("a")));
    struct stat left {};
    ASSERT_EQ(::stat(dir.path().c_str(), &left), 0);
    // A file of our name that appears while the folder looks as our rename left it is not
    // looked for: no writer can have made it, and a batch does not list the folder each time.
    test::writeBytes(dir.file(".tavo-save-abc123"), "part");
    setModified(dir.path(), left.st_mtim);
    ASSERT_TRUE(writeFileAtomically(dir.file("B.BMP"), 0644, writing("b")));
    EXPECT_TRUE(std::filesystem::exists(dir.file(".tavo-save-abc123")));
    // Once the folder changed, the next writer sweeps.
    setModified(dir.path(), timespec{left.st_mtim.tv_sec - 100, 0});
    ASSERT_TRUE(writeFileAtomically(dir.file("C.BMP"), 0644, writing("c")));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"A.BMP", "B.BMP", "C.BMP"}));
}

// A child that writes part of a file as large as the largest picture's BMP (125 MB) and stops
// there, as a save does when the program is killed part-way; it tells the parent when the part
// is written.
pid_t startPartialWrite(const std::string& target, int tell) {
    const pid_t child = ::fork();
    if (child == 0) {
        const std::string megabyte(std::size_t(1) << 20, 'p');
        writeOutputFile(target, 0644, [&](int fd) {
            for (int i = 0; i < 24; ++i) {
                if (!writeFully(fd, megabyte.data(), megabyte.size())) {
                    ::_exit(3);
                }
            }
            [[maybe_unused]] const ssize_t told = ::write(tell, "w", 1);
            ::pause();
            return true;
        });
        ::_exit(4);
    }
    return child;
}

TEST(NewFile, AWriterKilledPartWayLeavesOnlyAHiddenFileThatTheNextWriterRemoves) {
    test::TempDir dir;
    const std::string target = dir.file("PIC.BMP");
    test::writeBytes(target, "old");
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const UniqueFd told(pipeFds[0]);
    const pid_t child = startPartialWrite(target, pipeFds[1]);
    ::close(pipeFds[1]);
    ASSERT_GT(child, 0);
    pollfd ready{told.get(), POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the child did not write its part";

    // While the child writes, its file stays.
    ASSERT_TRUE(writeOutputFile(dir.file("OTHER.BMP"), 0644, writing("other")));
    std::vector<std::string> names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 3u);
    EXPECT_TRUE(isNewFileName(names[0])) << names[0];
    EXPECT_EQ(std::filesystem::file_size(dir.file(names[0])), std::uintmax_t(24) << 20);

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(contents(target), "old");
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{names[0], "OTHER.BMP", "PIC.BMP"}))
        << "only the hidden file is left";

    ASSERT_TRUE(writeOutputFile(target, 0644, writing("new")));
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"OTHER.BMP", "PIC.BMP"}));
    EXPECT_EQ(contents(target), "new");
}

// A failure leaves errno saying why, for the message a tool prints: its own refusals, the
// system's, and the writer's own, not what cleaning up after it met.
TEST(OutputFile, AFailureLeavesItsReasonInErrno) {
    test::TempDir dir;
    std::filesystem::create_directory(dir.file("folder"));
    std::filesystem::create_symlink("loop", dir.file("loop"));
    const FileWriter full = [](int) {
        errno = ENOSPC;
        return false;
    };
    const struct {
        const char* target;
        FileWriter writer;
        int error;
    } cases[] = {
        {"folder", writing("x"), EISDIR},
        {"missing/x", writing("x"), ENOENT},
        {"loop", writing("x"), ELOOP},
        {"new", full, ENOSPC},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        errno = 0;
        EXPECT_FALSE(writeOutputFile(dir.file(c.target), 0644, c.writer));
        EXPECT_EQ(errno, c.error);
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"folder", "loop"}));
}

} // namespace
} // namespace tavo
