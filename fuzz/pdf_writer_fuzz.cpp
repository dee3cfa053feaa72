// The PDF writer on a picture made of the fuzzer's bytes (one page or two, in one of the three
// colour forms, at one of several resolutions), read back as a PDF reader reads it: from the
// cross-reference table at its end through the catalog, the page tree and each page to its
// image, whose Group 4 data libtiff decodes. Every page must lie within PDF's 3 to 14 400
// units, its image must state the picture's size, and the decoded rows must be the picture's.
#include "fuzz/fuzz_picture.h"
#include "tools/bidconvert/formats.h"
#include "tools/bidconvert/tiff_setup.h"
#include "tools/cli/command_line.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <sys/stat.h>

namespace {

using namespace tavo;

std::string contents(int fd) {
    struct stat info {};
    fuzz::require(::fstat(fd, &info) == 0, "the PDF can be read");
    std::string bytes(std::size_t(info.st_size), '\0');
    fuzz::require(::pread(fd, bytes.data(), bytes.size(), 0) == info.st_size, "the PDF is read");
    return bytes;
}

std::optional<long long> numberAt(std::string_view text, std::size_t at) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\n' || text[at] == '\r')) {
        ++at;
    }
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    if (error != std::errc() || end == text.data() + at) {
        return std::nullopt;
    }
    return value;
}

// The value after /key in a dictionary's text: a number, or the object a reference names.
long long valueOf(std::string_view dictionary, std::string_view key) {
    const std::size_t at = dictionary.find("/" + std::string(key) + " ");
    fuzz::require(at != std::string_view::npos, "a dictionary holds the key its reader needs");
    const auto value = numberAt(dictionary, at + key.size() + 1);
    fuzz::require(value.has_value(), "a key's value is a number or a reference");
    return *value;
}

// A PDF file found through its cross-reference table, as a reader finds its objects.
class PdfReader {
public:
    explicit PdfReader(std::string bytes) : m_bytes(std::move(bytes)) {
        const std::string_view all = m_bytes;
        fuzz::require(all.substr(0, 7) == "%PDF-1." && all.size() > 6 &&
                          all.substr(all.size() - 6) == "%%EOF\n",
                      "the PDF has its header and its end");
        const std::size_t start = all.rfind("startxref\n");
        fuzz::require(start != std::string_view::npos, "the PDF says where its table is");
        const auto table = numberAt(all, start + 10);
        fuzz::require(table && all.substr(std::size_t(*table), 5) == "xref\n",
                      "the table is where the PDF says");
        const auto count = numberAt(all, std::size_t(*table) + 7);
        fuzz::require(count && *count > 1, "the table counts the objects");
        const std::size_t first = all.find('\n', std::size_t(*table) + 5) + 1 + 20;
        for (long long n = 1; n < *count; ++n) {
            const auto offset = numberAt(all, first + std::size_t(n - 1) * 20);
            fuzz::require(offset.has_value(), "each object has its offset");
            m_offsets.push_back(std::size_t(*offset));
        }
        m_trailer = all.substr(all.find("trailer\n", std::size_t(*table)));
    }

    std::string_view trailer() const { return m_trailer; }

    // The object's text between "N 0 obj\n" and "endobj", as its entry in the table finds it.
    std::string_view object(long long number) const {
        fuzz::require(number >= 1 && std::size_t(number) <= m_offsets.size(),
                      "a reference names an object of the table");
        const std::string_view all = m_bytes;
        const std::string head = std::to_string(number) + " 0 obj\n";
        const std::size_t at = m_offsets[std::size_t(number - 1)];
        fuzz::require(all.substr(at, head.size()) == head, "an object starts at its offset");
        const std::size_t end = all.find("endobj", at);
        fuzz::require(end != std::string_view::npos, "an object ends");
        return all.substr(at + head.size(), end - at - head.size());
    }

    // The stream of an object whose dictionary gives its /Length as a reference.
    std::string_view stream(long long number) const {
        const std::string_view text = object(number);
        const std::size_t start = text.find(">>\nstream\n");
        fuzz::require(start != std::string_view::npos, "the image is a stream");
        const auto length = numberAt(object(valueOf(text.substr(0, start), "Length")), 0);
        fuzz::require(length.has_value(), "the stream's length is a number");
        const std::string_view data = text.substr(start + 10);
        fuzz::require(data.size() >= std::size_t(*length) &&
                          data.substr(std::size_t(*length), 11) == "\nendstream\n",
                      "the stream is as long as its length says");
        return data.substr(0, std::size_t(*length));
    }

private:
    std::string m_bytes;
    std::vector<std::size_t> m_offsets;
    std::string_view m_trailer;
};

// The numbers of the pages' objects, in the order of the page tree.
std::vector<long long> pagesOf(const PdfReader& pdf) {
    const std::string_view catalog = pdf.object(valueOf(pdf.trailer(), "Root"));
    const std::string_view tree = pdf.object(valueOf(catalog, "Pages"));
    const std::size_t kids = tree.find("/Kids [");
    fuzz::require(kids != std::string_view::npos, "the page tree lists its pages");
    std::vector<long long> pages;
    for (std::size_t at = kids + 7;;) {
        at = tree.find_first_not_of(" \n", at);
        if (at == std::string_view::npos || tree[at] == ']') {
            break;
        }
        const auto page = numberAt(tree, at);
        fuzz::require(page.has_value(), "a page is a reference");
        pages.push_back(*page);
        at = tree.find(" R", at) + 2;
    }
    fuzz::require(valueOf(tree, "Count") == static_cast<long long>(pages.size()),
                  "the tree counts its pages");
    return pages;
}

void checkPage(const PdfReader& pdf, long long number, const fuzz::Picture& picture,
               std::int32_t width, bool blackIs1) {
    const std::string_view page = pdf.object(number);
    const std::size_t box = page.find("/MediaBox [0 0 ");
    fuzz::require(box != std::string_view::npos, "the page has its size");
    double sides[2] = {};
    const char* at = page.data() + box + 15;
    for (double& side : sides) {
        const auto [end, error] = std::from_chars(at, page.data() + page.size(), side);
        fuzz::require(error == std::errc(), "the page's sides are numbers");
        at = end + 1;
    }
    for (const double side : sides) {
        fuzz::require(side >= 3 && side <= 14400, "the page lies within 3 to 14 400 units");
    }
    const std::size_t image = page.find("/Im0 ");
    fuzz::require(image != std::string_view::npos, "the page names its image");
    const auto imageObject = numberAt(page, image + 5);
    fuzz::require(imageObject.has_value(), "the image is a reference");
    const std::string_view dictionary = pdf.object(*imageObject);
    fuzz::require(
        valueOf(dictionary, "Width") == width && valueOf(dictionary, "Height") == picture.height &&
            valueOf(dictionary, "Columns") == width &&
            valueOf(dictionary, "Rows") == picture.height && valueOf(dictionary, "K") == -1 &&
            valueOf(dictionary, "BitsPerComponent") == 1,
        "the image states the picture's size and Group 4");
    fuzz::require(dictionary.find(blackIs1 ? "/BlackIs1 true" : "/BlackIs1 false") !=
                      std::string_view::npos,
                  "the image says which of its bits are black");
    const std::string_view data = pdf.stream(*imageObject);
    const UniqueFd tiff = fuzz::tiffOfStrip(reinterpret_cast<const std::uint8_t*>(data.data()),
                                            data.size(), width, picture.height);
    fuzz::require(fuzz::tiffHoldsRows(tiff.get(), picture, PHOTOMETRIC_MINISWHITE, width),
                  "the page's image decodes into exactly the picture's rows");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    bidconvert::quietLibtiff();
    const fuzz::Picture picture = fuzz::Picture::from(data, size);
    // Read as standard input is: the page keeps its file open instead of opening it by name.
    BidCheck check = checkBidFile(picture.bidFile());
    fuzz::require(check.outcome == ConvertOutcome::Accepted, "the picture is a BID file");
    const std::int32_t width = check.bid.layout.width;
    bidconvert::Pages pages;
    const std::size_t count = picture.flags & 1 ? 2 : 1;
    pages.add(cli::kStandardStream, std::move(check.bid));
    if (count == 2) {
        pages.add(cli::kStandardStream, checkBidFile(picture.bidFile()).bid);
    }
    const std::uint32_t colours[3][2] = {{0xFFFFFF, 0}, {0, 0xFFFFFF}, {0x102030, 0xA0B0C0}};
    const auto& [back, fore] = colours[(picture.flags >> 1) % 3];
    const std::int32_t resolutions[4] = {300, 1, 72, 4800};
    const bidconvert::PageStyle style{back, fore, resolutions[(picture.flags >> 3) % 4]};
    const UniqueFd out(::memfd_create("tavo-fuzz-pdf", MFD_CLOEXEC));
    fuzz::require(bidconvert::writePdf(pages, style, {0, "fuzz"}, out.get()),
                  "the PDF writer writes the picture");
    const PdfReader pdf(contents(out.get()));
    const std::vector<long long> found = pagesOf(pdf);
    fuzz::require(found.size() == count, "the PDF has a page for each picture");
    for (const long long page : found) {
        checkPage(pdf, page, picture, width, !style.blackOnWhite());
    }
    return 0;
}
