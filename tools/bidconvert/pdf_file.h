#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A PDF file written front to back into a descriptor (which may be a pipe), object after
// object, with the cross-reference table at its end. Nothing is held but an output buffer
// and each object's offset, so a stream of any size goes straight through: its length is an
// object of its own, written after it.
namespace tavo::bidconvert {

class PdfFile {
public:
    // objects: how many there will be, numbered from 1.
    PdfFile(int fd, int objects, std::string_view version);

    void beginObject(int number);
    void endObject();
    // A dictionary's text and the stream that follows it: the dictionary must end in
    // "/Length N 0 R" for a later object N (see endStream) or state the length itself.
    void beginStream(std::string_view dictionary);
    // Ends the stream; gives the bytes it held, for its length object.
    std::uint64_t endStream();

    void text(std::string_view text);
    bool bytes(const std::uint8_t* data, std::size_t size);

    // The table and the trailer. False when anything could not be written (errno says why).
    bool finish(int root, int info, std::string_view id);

private:
    bool put(const void* data, std::size_t size);
    bool flush();

    int m_fd;
    std::vector<std::uint64_t> m_offsets; // of object n at n - 1
    std::vector<char> m_buffer;
    std::uint64_t m_written = 0; // bytes in the file and the buffer
    std::uint64_t m_streamStart = 0;
    bool m_ok = true;
};

// A text as a PDF text string: UTF-16BE with its byte order mark, in hexadecimal. text is
// UTF-8; what is not (a file name may hold any bytes) becomes U+FFFD.
std::string pdfTextString(std::string_view text);

} // namespace tavo::bidconvert
