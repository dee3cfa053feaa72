// Reading into and writing from many pieces takes as many calls as the kernel's limit on
// pieces asks for, skips empty pieces, and reports a file that ends before the pieces do.
#include "platform/posix/unique_fd.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <vector>

namespace tavo {
namespace {

// Pieces of 0 to 6 bytes over a buffer of their total, in order: more pieces than one call
// takes, and empty ones among them and at both ends.
std::vector<iovec> piecesOver(std::string& buffer, std::size_t count) {
    std::vector<std::size_t> sizes;
    std::size_t total = 0;
    for (std::size_t k = 0; k < count; ++k) {
        sizes.push_back(k % 7);
        total += k % 7;
    }
    sizes.push_back(0);
    buffer.assign(total, '\0');
    std::vector<iovec> pieces;
    std::size_t at = 0;
    for (const std::size_t size : sizes) {
        pieces.push_back({buffer.data() + at, size});
        at += size;
    }
    return pieces;
}

std::string patterned(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t k = 0; k < size; ++k) {
        bytes[k] = char('a' + k * 7 % 26);
    }
    return bytes;
}

TEST(Pieces, AreReadInOrderFromTheOffsetOverSeveralCalls) {
    test::TempDir dir;
    const std::string file = patterned(20000);
    test::writeBytes(dir.file("f"), file);
    const UniqueFd fd(::open(dir.file("f").c_str(), O_RDONLY | O_CLOEXEC));
    for (const std::size_t count : {std::size_t(1), std::size_t(5000)}) {
        std::string buffer;
        std::vector<iovec> pieces = piecesOver(buffer, count);
        ASSERT_TRUE(preadvFully(fd.get(), pieces, 100)) << count;
        EXPECT_EQ(buffer, file.substr(100, buffer.size())) << count;
    }
}

TEST(Pieces, ThatTheFileCannotFillAreAFailure) {
    test::TempDir dir;
    test::writeBytes(dir.file("f"), patterned(2000));
    const UniqueFd fd(::open(dir.file("f").c_str(), O_RDONLY | O_CLOEXEC));
    std::string buffer;
    std::vector<iovec> pieces = piecesOver(buffer, 5000); // some 15000 bytes
    EXPECT_FALSE(preadvFully(fd.get(), pieces, 0));
    std::vector<iovec> beyond = piecesOver(buffer, 3);
    EXPECT_FALSE(preadvFully(fd.get(), beyond, 2000));
}

TEST(Pieces, AreWrittenInOrderOverSeveralCalls) {
    test::TempDir dir;
    std::string buffer;
    std::vector<iovec> pieces = piecesOver(buffer, 5000);
    const std::string expected = patterned(buffer.size());
    buffer = expected;
    UniqueFd fd(::open(dir.file("f").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    ASSERT_TRUE(writevFully(fd.get(), pieces));
    ASSERT_TRUE(fd.close());
    const std::vector<unsigned char> written = test::readBytes(dir.file("f"));
    EXPECT_EQ(std::string(written.begin(), written.end()), expected);
}

} // namespace
} // namespace tavo
