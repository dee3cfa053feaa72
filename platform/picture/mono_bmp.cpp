/*
 * Loads an uncompressed one-bit BMP into a bitmap whose row 0 is the top one, along with its two
 * colours. loadMonoBmp reads the start of the file, parseLayout checks it against the file's real
 * length, and only then is memory taken and filled by readRows. The caller's picture is assigned
 * last, so a failed load leaves it as it was.
 */
#include "platform/picture/mono_bmp.h"

#include "platform/picture/bmp_layout.h"
#include "platform/posix/unique_fd.h"

#include <algorithm>
#include <array>
#include <climits>
#include <fcntl.h>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace tavo::picture {
namespace {

constexpr std::size_t kLargestInfoHeader = 124; // BITMAPV5HEADER
// One preadv call takes at most IOV_MAX pieces, so taller pictures are read in several batches.
constexpr std::size_t kIovBatch = IOV_MAX < 1024 ? IOV_MAX : 1024;

struct BmpLayout {
    std::int32_t width = 0;
    std::int32_t height = 0; // rows, always positive here
    bool bottomUp = true;
    std::size_t stride = 0;
    std::uint64_t pixelOffset = 0;
    PaletteColour back;
    PaletteColour fore;
};

// Checks the headers against the file's length; false for anything but an uncompressed
// one-bit picture whose rows all lie inside the file.
bool parseLayout(const std::uint8_t* head, std::size_t headSize, std::uint64_t fileSize,
                 BmpLayout& layout) {
    if (headSize < kBmpFileHeaderSize + kBmpInfoHeaderSize || head[0] != 'B' || head[1] != 'M') {
        return false;
    }
    const std::uint32_t infoSize = readLe32(head + 14);
    const auto width = std::int32_t(readLe32(head + 18));
    const auto height = std::int32_t(readLe32(head + 22));
    const std::uint32_t coloursUsed = readLe32(head + 46);
    // A negative height marks rows stored top down. INT32_MIN is refused because it has no
    // positive counterpart for the negation below.
    if (infoSize < kBmpInfoHeaderSize || infoSize > kLargestInfoHeader || width <= 0 ||
        height == 0 || height == INT32_MIN || readLe16(head + 26) != 1 ||
        readLe16(head + 28) != 1 || readLe32(head + 30) != 0 || coloursUsed > 2) {
        return false;
    }
    // A count of 0 stands for the full two entries. With a count of 1, back and fore both come
    // from entry 0.
    const std::size_t entries = coloursUsed == 0 ? 2 : coloursUsed;
    const std::size_t paletteAt = kBmpFileHeaderSize + infoSize;
    const std::uint64_t pixelOffset = readLe32(head + 10);
    if (paletteAt + 4 * entries > headSize || pixelOffset < paletteAt + 4 * entries) {
        return false;
    }
    layout.width = width;
    layout.height = height < 0 ? -height : height;
    layout.bottomUp = height > 0;
    // Rows are padded to 4 bytes: a width of 33 gives 64 / 32 * 4, so 8 bytes.
    layout.stride = (std::size_t(width) + 31) / 32 * 4;
    layout.pixelOffset = pixelOffset;
    layout.back = PaletteColour{readLe32(head + paletteAt) & 0x00FFFFFFu};
    layout.fore = PaletteColour{readLe32(head + paletteAt + 4 * (entries - 1)) & 0x00FFFFFFu};
    const std::uint64_t pixelBytes = std::uint64_t(layout.stride) * std::uint64_t(layout.height);
    // The offset is compared first, so the subtraction cannot wrap below zero.
    return pixelOffset <= fileSize && pixelBytes <= fileSize - pixelOffset;
}

// Bottom-up files store the top row last: each file row is read straight into its place.
bool readRows(int fd, const BmpLayout& layout, gdi::MonoBitmap& bitmap) {
    std::vector<iovec> iov;
    const auto offset = off_t(layout.pixelOffset);
    std::int32_t fileRow = 0;
    while (fileRow < layout.height) {
        iov.clear();
        for (std::size_t n = 0; n < kIovBatch && fileRow < layout.height; ++n, ++fileRow) {
            // In a bottom-up file of 480 rows, file row 0 goes to y 479.
            const std::int32_t y = layout.bottomUp ? layout.height - 1 - fileRow : fileRow;
            iov.push_back({bitmap.row(y), layout.stride});
        }
        // fileRow already stands past the batch, so its length is taken off again: after a second
        // batch of 1024 rows, 2048 - 1024 gives the batch's first row, 1024.
        const off_t batchOffset =
            offset + off_t(fileRow - std::int32_t(iov.size())) * off_t(layout.stride);
        if (!preadvFully(fd, iov, batchOffset)) {
            return false;
        }
    }
    return true;
}

} // namespace

LoadResult loadMonoBmp(const std::string& path, MonoPicture& picture) {
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info {};
    if (!fd || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return LoadResult::Unreadable;
    }
    const auto fileSize = std::uint64_t(info.st_size);
    // Room for the largest header accepted and two palette entries; a shorter file fills only its
    // first headSize bytes.
    std::array<std::uint8_t, kBmpFileHeaderSize + kLargestInfoHeader + 8> head{};
    const std::size_t headSize = std::size_t(std::min<std::uint64_t>(fileSize, head.size()));
    if (!preadFully(fd.get(), head.data(), headSize, 0)) {
        return LoadResult::Unreadable;
    }
    BmpLayout layout;
    if (!parseLayout(head.data(), headSize, fileSize, layout)) {
        return LoadResult::Malformed;
    }
    gdi::MonoBitmap bitmap;
    // A sound header can still describe more than memory holds, which is reported as a result and
    // not thrown at the caller.
    try {
        bitmap.bits.resize(layout.stride * std::size_t(layout.height));
    } catch (const std::bad_alloc&) {
        return LoadResult::TooLarge;
    } catch (const std::length_error&) {
        return LoadResult::TooLarge;
    }
    bitmap.width = layout.width;
    bitmap.height = layout.height;
    bitmap.stride = layout.stride;
    if (!readRows(fd.get(), layout, bitmap)) {
        return LoadResult::Unreadable;
    }
    picture.bitmap = std::move(bitmap);
    picture.backColour = layout.back;
    picture.foreColour = layout.fore;
    return LoadResult::Loaded;
}

} // namespace tavo::picture
