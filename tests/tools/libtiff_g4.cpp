#include "tests/tools/libtiff_g4.h"

#include "tools/bidconvert/tiff_setup.h"

#include <algorithm>

#include <vector>

namespace tavo::bidconvert::test {

namespace {

constexpr toff_t kHeaderBytes = 8; // of a classic TIFF file, before the strip

} // namespace

// Keeps track of the file position libtiff believes in. Between the header and the end of
// the strip the file only grows by the strip's bytes, written in order: those go to the sink.
struct LibtiffG4::Client {
    picture::ByteSink sink;
    TIFF* tiff = nullptr;
    std::vector<std::uint8_t> row;
    toff_t position = 0;
    toff_t size = 0;
    bool passing = false; // the strip is being written
    bool failed = false;

    tmsize_t write(const void* data, tmsize_t count) {
        if (passing && position >= kHeaderBytes) {
            if (position != size ||
                !sink(static_cast<const std::uint8_t*>(data), std::size_t(count))) {
                failed = true;
                return -1;
            }
        }
        position += toff_t(count);
        size = std::max(size, position);
        return count;
    }
    toff_t seek(toff_t offset, int whence) {
        position = whence == SEEK_SET   ? offset
                   : whence == SEEK_CUR ? position + offset
                                        : size + offset;
        return position;
    }
};

namespace {

LibtiffG4::Client& client(thandle_t handle) {
    return *static_cast<LibtiffG4::Client*>(handle);
}

tmsize_t readNothing(thandle_t, void*, tmsize_t) {
    return 0;
}
tmsize_t writeTo(thandle_t handle, void* data, tmsize_t count) {
    return client(handle).write(data, count);
}
toff_t seekIn(thandle_t handle, toff_t offset, int whence) {
    return client(handle).seek(offset, whence);
}
int closeNothing(thandle_t) {
    return 0;
}
toff_t sizeOf(thandle_t handle) {
    return client(handle).size;
}

} // namespace

LibtiffG4::LibtiffG4(const BidLayout& layout, picture::ByteSink sink)
    : m_client(std::make_unique<Client>()) {
    quietLibtiff();
    m_client->sink = std::move(sink);
    m_client->row.resize(layout.rowBytes);
    m_client->tiff = TIFFClientOpen("stream", "wm", m_client.get(), readNothing, writeTo, seekIn,
                                    closeNothing, sizeOf, nullptr, nullptr);
    m_ok = m_client->tiff && setGroup4Fields(m_client->tiff, layout) &&
           TIFFSetField(m_client->tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE) != 0 &&
           TIFFWriteBufferSetup(m_client->tiff, nullptr, tmsize_t(64) << 10) != 0;
    m_client->passing = true;
}

LibtiffG4::~LibtiffG4() {
    if (m_client->tiff) {
        m_client->passing = false;
        TIFFClose(m_client->tiff);
    }
}

bool LibtiffG4::addRow(const std::uint8_t* bits) {
    std::vector<std::uint8_t>& row = m_client->row;
    std::copy(bits, bits + row.size(), row.begin()); // the encoder takes a writable row
    m_ok = m_ok && TIFFWriteScanline(m_client->tiff, row.data(), m_row++, 0) == 1;
    return m_ok;
}

bool LibtiffG4::finish() {
    m_ok = m_ok && TIFFFlushData(m_client->tiff) != 0 && !m_client->failed;
    m_client->passing = false;
    return m_ok;
}

} // namespace tavo::bidconvert::test
