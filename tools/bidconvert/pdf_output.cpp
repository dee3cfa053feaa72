/*
 * Lays out a whole PDF with one Group 4 image a page. Object numbers follow from the page index
 * alone, so the catalog and page tree can refer to objects that are written later. writePdf fixes
 * the version and object count, writes the shared objects, then for each page its description, its
 * drawing commands, its image and the image's length, and closes with the table. Image data passes
 * from Pages through the coder into PdfFile row by row, which is why its length is known only
 * afterwards and gets an object of its own.
 */
#include "tools/bidconvert/formats.h"
#include "tools/bidconvert/g4_encode.h"
#include "tools/bidconvert/metadata.h"
#include "tools/bidconvert/pdf_file.h"
#include "tools/bidconvert/pdf_page.h"

#include <cstdio>
#include <string>

namespace tavo::bidconvert {

namespace {

// The objects: the catalog, the page tree, the document information and its XMP form, then
// four for each page.
constexpr int kCatalog = 1;
constexpr int kPageTree = 2;
constexpr int kInfo = 3;
constexpr int kMetadata = 4;
constexpr int kPageObjects = 4;

struct PageObjects {
    int page, contents, image, imageLength;
};

// The first page has objects 5 to 8, the second 9 to 12.
PageObjects objectsOf(std::size_t page) {
    const int first = kMetadata + 1 + int(page) * kPageObjects;
    return {first, first + 1, first + 2, first + 3};
}

std::string ref(int object) {
    return std::to_string(object) + " 0 R";
}

// Six digits with leading zeros, since the palette string is read as three bytes a colour:
// 0x0000FF must give 0000ff.
std::string hexRgb(std::uint32_t rgb) {
    char text[8];
    std::snprintf(text, sizeof text, "%06x", unsigned(rgb & 0xFFFFFF));
    return text;
}

void writeCatalog(PdfFile& pdf, std::size_t pages) {
    pdf.beginObject(kCatalog);
    pdf.text("<< /Type /Catalog /Pages " + ref(kPageTree) + " /Metadata " + ref(kMetadata) +
             " >>\n");
    pdf.endObject();
    pdf.beginObject(kPageTree);
    pdf.text("<< /Type /Pages /Count " + std::to_string(pages) + " /Kids [");
    for (std::size_t page = 0; page < pages; ++page) {
        // A line break before every eighth reference keeps the lines short when there are many
        // pages.
        pdf.text((page % 8 == 0 ? "\n" : " ") + ref(objectsOf(page).page));
    }
    pdf.text("\n] >>\n");
    pdf.endObject();
}

void writeInfo(PdfFile& pdf, const FileFacts& facts) {
    const std::string date = "(D:" + compactDate(facts.made) + "Z)";
    pdf.beginObject(kInfo);
    pdf.text(std::string("<< /Producer (") + kProducer + ") /Creator (" + kProducer +
             ") /CreationDate " + date + " /ModDate " + date);
    // A title may be empty, as for standard input; the entry is then left out.
    if (!facts.title.empty()) {
        pdf.text(" /Title " + pdfTextString(facts.title));
    }
    pdf.text(" >>\n");
    pdf.endObject();
    const std::string xmp = xmpPacket(facts, "application/pdf");
    pdf.beginObject(kMetadata);
    // The packet is complete in memory, so its length can be stated directly, unlike an image's.
    pdf.beginStream("<< /Type /Metadata /Subtype /XML /Length " + std::to_string(xmp.size()) +
                    " >>");
    pdf.text(xmp);
    pdf.endStream();
    pdf.endObject();
}

void writePageObject(PdfFile& pdf, const PageObjects& objects, const PdfPageGeometry& geometry) {
    // An image fills the unit square in PDF, so the matrix scales that square to the picture's
    // size and moves its lower left corner into place. q and Q confine the change to this drawing.
    const std::string draw = "q " + pdfNumber(geometry.imageWidth) + " 0 0 " +
                             pdfNumber(geometry.imageHeight) + " " + pdfNumber(geometry.imageX) +
                             " " + pdfNumber(geometry.imageY) + " cm /Im0 Do Q\n";
    pdf.beginObject(objects.page);
    pdf.text("<< /Type /Page /Parent " + ref(kPageTree) + " /MediaBox [0 0 " +
             pdfNumber(geometry.pageWidth) + " " + pdfNumber(geometry.pageHeight) + "]");
    // 1 is the default and is left out, which also keeps such a file within PDF 1.4.
    if (geometry.userUnit != 1) {
        pdf.text(" /UserUnit " + std::to_string(geometry.userUnit));
    }
    pdf.text(" /Resources << /XObject << /Im0 " + ref(objects.image) + " >> >> /Contents " +
             ref(objects.contents) + " >>\n");
    pdf.endObject();
    pdf.beginObject(objects.contents);
    pdf.beginStream("<< /Length " + std::to_string(draw.size()) + " >>");
    pdf.text(draw);
    pdf.endStream();
    pdf.endObject();
}

// The image dictionary. The Group 4 stream codes fore (1 bits) as black; CCITTFaxDecode
// gives black as 0 unless BlackIs1, and DeviceGray 0 is black.
std::string imageDictionary(const BidLayout& layout, const PageStyle& style, int length) {
    // Foreground pixels are coded as black. For black on white BlackIs1 is false, so they decode
    // to 0, black in DeviceGray. For white on black it is true and they decode to 1, white. Other
    // colours also use true, so the foreground picks palette entry 1 and the background entry 0;
    // the order of the two colours in the palette depends on this.
    const bool grey = style.blackOnWhite() || style.whiteOnBlack();
    const std::string colourSpace =
        grey ? "/DeviceGray"
             : "[/Indexed /DeviceRGB 1 <" + hexRgb(style.back) + hexRgb(style.fore) + ">]";
    const std::string width = std::to_string(layout.width);
    const std::string height = std::to_string(layout.height);
    return "<< /Type /XObject /Subtype /Image /Width " + width + " /Height " + height +
           " /BitsPerComponent 1 /ColorSpace " + colourSpace +
           " /Filter /CCITTFaxDecode /DecodeParms << /K -1 /Columns " + width + " /Rows " + height +
           " /BlackIs1 " + (style.blackOnWhite() ? "false" : "true") + " >> /Length " +
           ref(length) + " >>";
}

// The page's image, coded as its rows are read: no more than the coder's buffer is held.
bool writeImage(PdfFile& pdf, Pages& pages, std::size_t page, const PageStyle& style,
                const PageObjects& objects) {
    const BidLayout& layout = pages.layout(page);
    pdf.beginObject(objects.image);
    pdf.beginStream(imageDictionary(layout, style, objects.imageLength));
    // A failed write comes back through the coder to readRows as false, which stops the reading
    // early.
    G4Encoder stream(layout.width, [&pdf](const std::uint8_t* data, std::size_t size) {
        return pdf.bytes(data, size);
    });
    const bool read =
        pages.readRows(page, [&](const std::uint8_t* bits) { return stream.addRow(bits); });
    // The stream and object stay open on failure: the output is given up and writePdf returns
    // without a table.
    if (!read || !stream.finish()) {
        return false;
    }
    // Asked only after the coder has finished, so that what finish hands over is counted too.
    const std::uint64_t length = pdf.endStream();
    pdf.endObject();
    pdf.beginObject(objects.imageLength);
    pdf.text(std::to_string(length) + "\n");
    pdf.endObject();
    return true;
}

} // namespace

bool writePdf(Pages& pages, const PageStyle& style, const FileFacts& facts, int fd) {
    // The version stands in the file's first line, so all pages are measured before anything is
    // written; one page with larger units is enough to raise it.
    bool largeUnits = false;
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const BidLayout& layout = pages.layout(page);
        largeUnits |= pdfPageFor(layout.width, layout.height, style.dpi).userUnit != 1;
    }
    // Must agree with objectsOf: two pages make 4 + 2 * 4 = 12 objects, the last being the second
    // page's image length.
    const int count = kMetadata + int(pages.size()) * kPageObjects;
    // The metadata stream needs 1.4, larger units 1.6.
    PdfFile pdf(fd, count, largeUnits ? "1.6" : "1.4");
    writeCatalog(pdf, pages.size());
    writeInfo(pdf, facts);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        const BidLayout& layout = pages.layout(page);
        const PageObjects objects = objectsOf(page);
        writePageObject(pdf, objects, pdfPageFor(layout.width, layout.height, style.dpi));
        if (!writeImage(pdf, pages, page, style, objects)) {
            return false;
        }
    }
    // Also reports write errors that the text calls above passed over.
    return pdf.finish(kCatalog, kInfo, fileId(pages, style, facts));
}

} // namespace tavo::bidconvert
