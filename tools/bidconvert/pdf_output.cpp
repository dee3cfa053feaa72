#include "platform/posix/unique_fd.h"
#include "tools/bidconvert/formats.h"
#include "tools/bidconvert/g4_encode.h"

#include <qpdf/Pipeline.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <cstdio>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavo::bidconvert {

namespace {

constexpr std::size_t kOutputBuffer = std::size_t(64) << 10;

// The PDF file into a descriptor, in large writes.
class FdPipeline : public Pipeline {
public:
    explicit FdPipeline(int fd) : Pipeline("output", nullptr), m_fd(fd) {
        m_buffer.reserve(kOutputBuffer);
    }
    void write(unsigned char const* data, size_t size) override {
        if (m_buffer.size() + size > kOutputBuffer) {
            flush();
        }
        if (size >= kOutputBuffer) {
            put(data, size);
        } else {
            m_buffer.insert(m_buffer.end(), data, data + size);
        }
    }
    void finish() override { flush(); }

private:
    void flush() {
        put(m_buffer.data(), m_buffer.size());
        m_buffer.clear();
    }
    void put(const unsigned char* data, std::size_t size) {
        if (!writeFully(m_fd, data, size)) {
            throw std::runtime_error("cannot write the output");
        }
    }
    int m_fd;
    std::vector<unsigned char> m_buffer;
};

// Gives each image its page's Group 4 stream when the writer comes to it, so that only the
// page being written is read, and only its compressed stream is held.
class PageImages : public QPDFObjectHandle::StreamDataProvider {
public:
    explicit PageImages(Pages& pages) : m_pages(pages) {}
    void addImage(QPDFObjGen image, std::size_t page) { m_pageOf[image] = page; }

    void provideStreamData(QPDFObjGen const& image, Pipeline* into) override {
        const std::size_t page = m_pageOf.at(image);
        G4Encoder stream(m_pages.layout(page).width,
                         [into](const std::uint8_t* data, std::size_t size) {
                             into->write(data, size);
                             return true;
                         });
        const bool read =
            m_pages.readRows(page, [&](const std::uint8_t* bits) { return stream.addRow(bits); });
        if (!read || !stream.finish()) {
            // The writer may take this for a damaged stream and go on: failed() tells.
            m_failed = true;
            throw std::runtime_error("cannot read or encode a page");
        }
        into->finish();
    }
    bool failed() const { return m_failed; }

private:
    Pages& m_pages;
    std::map<QPDFObjGen, std::size_t> m_pageOf;
    bool m_failed = false;
};

// A number of points as PDF writes it: at most four decimals, no trailing zeros.
std::string points(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') {
        number.pop_back();
    }
    return number;
}

std::string hexRgb(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", unsigned(rgb & 0xFFFFFF));
    return text;
}

// The image of a page, its data to come from images. The Group 4 stream codes fore (1 bits)
// as black; CCITTFaxDecode gives black as 0 unless BlackIs1, and DeviceGray 0 is black.
QPDFObjectHandle imageOf(QPDF& pdf, std::size_t page, const Pages& pages, const PageStyle& style,
                         const std::shared_ptr<PageImages>& images) {
    const BidLayout& layout = pages.layout(page);
    const bool grey = style.blackOnWhite() || style.whiteOnBlack();
    const std::string colourSpace =
        grey ? "/DeviceGray"
             : "[/Indexed /DeviceRGB 1 <" + hexRgb(style.back) + hexRgb(style.fore) + ">]";
    const std::string width = std::to_string(layout.width);
    const std::string height = std::to_string(layout.height);
    QPDFObjectHandle image = QPDFObjectHandle::newStream(&pdf);
    image.replaceDict(QPDFObjectHandle::parse(
        "<< /Type /XObject /Subtype /Image /Width " + width + " /Height " + height +
        " /BitsPerComponent 1 /ColorSpace " + colourSpace + " >>"));
    const std::string blackIs1 = style.blackOnWhite() ? "false" : "true";
    image.replaceStreamData(images, QPDFObjectHandle::newName("/CCITTFaxDecode"),
                            QPDFObjectHandle::parse("<< /K -1 /Columns " + width + " /Rows " +
                                                    height + " /BlackIs1 " + blackIs1 + " >>"));
    images->addImage(image.getObjGen(), page);
    return image;
}

// A page the picture's physical size at the resolution, the picture filling it.
QPDFObjectHandle pageOf(QPDF& pdf, const BidLayout& layout, const PageStyle& style,
                        const QPDFObjectHandle& image) {
    const std::string width = points(layout.width * 72.0 / style.dpi);
    const std::string height = points(layout.height * 72.0 / style.dpi);
    QPDFObjectHandle contents =
        QPDFObjectHandle::newStream(&pdf, "q " + width + " 0 0 " + height + " 0 0 cm /Im0 Do Q\n");
    QPDFObjectHandle page =
        QPDFObjectHandle::parse("<< /Type /Page /MediaBox [0 0 " + width + " " + height + "] >>");
    QPDFObjectHandle xobjects = QPDFObjectHandle::newDictionary();
    xobjects.replaceKey("/Im0", image);
    QPDFObjectHandle resources = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/XObject", xobjects);
    page.replaceKey("/Resources", resources);
    page.replaceKey("/Contents", contents);
    return pdf.makeIndirectObject(page);
}

} // namespace

bool writePdf(Pages& pages, const PageStyle& style, int fd) {
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.emptyPDF();
        const auto images = std::make_shared<PageImages>(pages);
        for (std::size_t page = 0; page < pages.size(); ++page) {
            const QPDFObjectHandle image = imageOf(pdf, page, pages, style, images);
            pdf.addPage(pageOf(pdf, pages.layout(page), style, image), false);
        }
        FdPipeline output(fd);
        QPDFWriter writer(pdf);
        writer.setOutputPipeline(&output);
        writer.setDecodeLevel(qpdf_dl_none); // the images go in as they are given
        writer.setDeterministicID(true);     // the same pages give the same file
        // Compressing makes the writer ask for every image twice (it tries to filter it
        // first); the streams it would compress are the pages' contents, a few bytes each.
        writer.setCompressStreams(false);
        writer.write();
        return !images->failed();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace tavo::bidconvert
