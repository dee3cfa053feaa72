// The Qt image handler as QImageReader drives it, on a buffer (whose size Qt knows) or on a
// sequential device (whose size it does not), with or without a scaled size. A refused file
// leaves the image as it was; an accepted one gives an image of the size asked for (never
// larger than the picture) whose pixels are the file's (at natural size) or the three
// palette entries of a reduction.
// Input: a byte whose lowest bit asks for a sequential device and whose next bit asks for a
// scaled size, two bytes for its width and height, then the file.
#include "core/bid_header.h"
#include "fuzz/fuzz_input.h"
#include "plugins/qt-imageformat/bid_image_handler.h"

#include <QBuffer>
#include <QImage>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

using namespace tavo;

// Bytes read once from the start, as from a pipe.
class Sequential : public QIODevice {
public:
    explicit Sequential(QByteArray bytes) : m_bytes(std::move(bytes)) { open(ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 most) override {
        const qint64 length = std::min(most, qint64(m_bytes.size()) - m_at);
        std::memcpy(data, m_bytes.constData() + m_at, std::size_t(length));
        m_at += length;
        return length;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_at = 0;
};

void checkPixels(const QImage& image, const BidLayout& layout, const std::uint8_t* rows) {
    for (int y = 0; y < image.height(); ++y) {
        const uchar* line = image.constScanLine(y);
        if (image.format() == QImage::Format_Mono) {
            fuzz::require(
                std::memcmp(line, rows + std::size_t(y) * layout.rowBytes, layout.rowBytes) == 0,
                "a row is the file's row");
            continue;
        }
        for (int x = 0; x < image.width(); ++x) {
            fuzz::require(line[x] < 3, "a reduced pixel is one of the three colours");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    const bool sequential = data[0] & 1;
    const bool scaled = data[0] & 2;
    const QSize asked(data[1], data[2]);
    const QByteArray file(reinterpret_cast<const char*>(data + 3), qsizetype(size - 3));
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    Sequential pipe(file);

    BidImageHandler handler;
    handler.setDevice(sequential ? static_cast<QIODevice*>(&pipe) : &buffer);
    if (scaled) {
        handler.setOption(QImageIOHandler::ScaledSize, asked);
    }
    QImage image;
    const bool read = handler.read(&image);

    const auto rows = reinterpret_cast<const std::uint8_t*>(file.constData());
    const auto layout = readBidHeader(
        std::string_view(file.constData(), std::min(std::size_t(file.size()), kBidHeaderSize)));
    if (!layout || std::size_t(file.size()) < layout->bidFileSize()) {
        fuzz::require(!read && image.isNull(), "a refused file leaves the image as it was");
        return 0;
    }
    fuzz::require(read, "a whole picture is read");
    const bool reduced = scaled && !asked.isEmpty() &&
                         (asked.width() < layout->width || asked.height() < layout->height);
    const QSize expected = reduced ? asked.boundedTo(QSize(layout->width, layout->height))
                                   : QSize(layout->width, layout->height);
    fuzz::require(image.size() == expected &&
                      image.format() == (reduced ? QImage::Format_Indexed8 : QImage::Format_Mono),
                  "the image has the size asked for");
    checkPixels(image, *layout, rows + kBidHeaderSize);
    return 0;
}
