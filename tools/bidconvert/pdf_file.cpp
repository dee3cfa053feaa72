/*
 * Writes a PDF front to back without ever seeking. The bytes handed to put are counted into
 * m_written, which is therefore the file position of the next byte even while earlier ones wait in
 * the buffer; beginObject notes it and finish turns the notes into the cross-reference table. A
 * failed write clears m_ok for good and later output is dropped, so callers of text may ignore
 * errors and learn of them from finish, which must come last.
 */
#include "tools/bidconvert/pdf_file.h"

#include "platform/posix/unique_fd.h"
#include "tools/bidconvert/utf8.h"

#include <cstdio>
#include <cstring>

namespace tavo::bidconvert {

namespace {

constexpr std::size_t kBufferBytes = std::size_t(64) << 10;

} // namespace

PdfFile::PdfFile(int fd, int objects, std::string_view version)
    : m_fd(fd), m_offsets(std::size_t(objects), 0) {
    m_buffer.reserve(kBufferBytes);
    // The second line's bytes above 127 tell transfer programs the file is binary.
    text("%PDF-");
    text(version);
    text("\n%\xE2\xE3\xCF\xD3\n");
}

void PdfFile::beginObject(int number) {
    // Numbers run from 1 to the count given at construction; at() throws for others.
    m_offsets.at(std::size_t(number - 1)) = m_written;
    text(std::to_string(number) + " 0 obj\n");
}

void PdfFile::endObject() {
    text("endobj\n");
}

void PdfFile::beginStream(std::string_view dictionary) {
    text(dictionary);
    text("\nstream\n");
    // Taken after the keyword's line break, so that the length counts the stream's data alone.
    m_streamStart = m_written;
}

std::uint64_t PdfFile::endStream() {
    const std::uint64_t length = m_written - m_streamStart;
    text("\nendstream\n");
    return length;
}

void PdfFile::text(std::string_view text) {
    put(text.data(), text.size());
}

bool PdfFile::bytes(const std::uint8_t* data, std::size_t size) {
    return put(data, size);
}

bool PdfFile::finish(int root, int info, std::string_view id) {
    const std::uint64_t table = m_written;
    text("xref\n0 " + std::to_string(m_offsets.size() + 1) + "\n0000000000 65535 f\r\n");
    for (const std::uint64_t offset : m_offsets) {
        // Readers seek in the table by entry number, so an entry must be exactly 20 bytes: 10
        // digits, 5 digits, two spaces, the letter and a two-byte line end.
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010llu 00000 n\r\n",
                      static_cast<unsigned long long>(offset));
        text(entry);
    }
    const std::string idString = "<" + std::string(id) + ">";
    text("trailer\n<< /Size " + std::to_string(m_offsets.size() + 1) + " /Root " +
         std::to_string(root) + " 0 R /Info " + std::to_string(info) + " 0 R /ID [" + idString +
         " " + idString + "] >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n");
    return flush() && m_ok;
}

bool PdfFile::put(const void* data, std::size_t size) {
    if (!m_ok) {
        return false;
    }
    m_written += size;
    // With 60000 bytes waiting, 10000 more would pass 65536, so the 60000 go out first. A piece of
    // 65536 or more thus finds the buffer empty and can be written directly without overtaking
    // earlier bytes.
    if (m_buffer.size() + size > kBufferBytes && !flush()) {
        return false;
    }
    if (size >= kBufferBytes) {
        m_ok = writeFully(m_fd, data, size);
    } else {
        const char* from = static_cast<const char*>(data);
        m_buffer.insert(m_buffer.end(), from, from + size);
    }
    return m_ok;
}

bool PdfFile::flush() {
    if (m_ok && !m_buffer.empty()) {
        m_ok = writeFully(m_fd, m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    return m_ok;
}

std::string pdfTextString(std::string_view text) {
    std::string hex = "<FEFF";
    const auto unit = [&hex](std::uint32_t value) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", unsigned(value));
        hex += digits;
    };
    forEachCodePoint(text, [&](char32_t c) {
        if (c >= 0x10000) {
            // UTF-16 needs a surrogate pair here: U+1F600 leaves 0xF600, which gives D83D and
            // DE00.
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    });
    return hex + ">";
}

} // namespace tavo::bidconvert
