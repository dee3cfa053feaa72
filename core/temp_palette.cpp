/*
 * Recolours an existing temporary picture without rewriting the rest of it. writeTempPalette opens
 * the file, isOurPicture vets the open descriptor, and then both palette entries go out as one
 * 8-byte write. The checks look at the descriptor, not at the path, so the file checked is the
 * file written even if the name is replaced meanwhile.
 */
#include "core/temp_palette.h"

#include "platform/picture/bmp_layout.h"
#include "platform/posix/unique_fd.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {
namespace {

bool isOurPicture(int fd, std::uint64_t expectedSize) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        info.st_nlink != 1 || std::uint64_t(info.st_size) != expectedSize) {
        return false;
    }
    char magic[2] = {};
    return preadFully(fd, magic, sizeof magic, 0) && magic[0] == 'B' && magic[1] == 'M';
}

} // namespace

PaletteWrite writeTempPalette(const std::string& path, std::uint64_t expectedSize,
                              PaletteColour back, PaletteColour fore) {
    // Not truncated; a FIFO or device put in its place is not waited on.
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        switch (errno) {
        case ENOENT:
            return PaletteWrite::Missing;
        // O_NOFOLLOW turns a symbolic link as the last part of the path into ELOOP; a socket, for
        // one, gives ENXIO.
        case ELOOP:
        case ENXIO:
            return PaletteWrite::NotOurs;
        default:
            return PaletteWrite::Failed;
        }
    }
    if (!isOurPicture(fd.get(), expectedSize)) {
        return PaletteWrite::NotOurs;
    }
    std::array<std::uint8_t, 8> entries{};
    picture::putPaletteEntry(entries.data(), back);
    picture::putPaletteEntry(entries.data() + 4, fore);
    // A single write covers both entries only while fore directly follows back: 54 + 4 = 58.
    static_assert(picture::kPaletteForeOffset == picture::kPaletteBackOffset + 4);
    if (::lseek(fd.get(), off_t(picture::kPaletteBackOffset), SEEK_SET) < 0 ||
        !writeFully(fd.get(), entries.data(), entries.size())) {
        return PaletteWrite::Failed;
    }
    return fd.close() ? PaletteWrite::Written : PaletteWrite::Failed;
}

} // namespace tavo
