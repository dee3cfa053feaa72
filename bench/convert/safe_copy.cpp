// The floor of any converter that protects the user's file: one process copies the input in
// 1 MiB blocks into a new file beside the output and renames it over the output. It is what
// bidtobmp must do at the least, without its reading of the rows in another order.
//
// usage: safe_copy IN OUT

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool writeAll(int fd, const char* at, std::size_t size) {
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        if (put <= 0) {
            return false;
        }
        at += put;
        size -= std::size_t(put);
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: safe_copy IN OUT\n", stderr);
        return 64;
    }
    const std::string fresh = std::string(argv[2]) + ".new";
    const int in = ::open(argv[1], O_RDONLY | O_CLOEXEC);
    const int out = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (in < 0 || out < 0) {
        std::perror("safe_copy");
        return 1;
    }
    std::vector<char> buffer(std::size_t(1) << 20);
    ssize_t got = 0;
    while ((got = ::read(in, buffer.data(), buffer.size())) > 0) {
        if (!writeAll(out, buffer.data(), std::size_t(got))) {
            got = -1;
            break;
        }
    }
    if (got < 0 || ::close(out) != 0 || ::rename(fresh.c_str(), argv[2]) != 0) {
        std::perror("safe_copy");
        ::unlink(fresh.c_str());
        return 1;
    }
    return 0;
}
