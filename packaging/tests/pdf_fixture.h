#pragma once
// A small valid PDF written in the test: one page per colour, each page a
// rectangle of its colour filling it, 400 by 600 points. The cross-reference
// table's offsets are counted as the file is written, as a PDF needs them.
// Locked, it is encrypted with a user password no reader knows: no empty
// password opens it.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace packaging_test {

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

inline constexpr int kPdfPageWidth = 400;
inline constexpr int kPdfPageHeight = 600;

inline std::string PdfOfColouredPages(const std::vector<Rgb>& colours, bool locked = false) {
    const size_t pages = colours.size();
    std::vector<std::string> objects;  // object k + 1
    std::string kids;
    for (size_t i = 0; i < pages; ++i) kids += std::to_string(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (size_t i = 0; i < pages; ++i) {
        char fill[96];
        std::snprintf(fill, sizeof fill, "%.4f %.4f %.4f rg 0 0 %d %d re f\n", colours[i].r / 255.0,
                      colours[i].g / 255.0, colours[i].b / 255.0, kPdfPageWidth, kPdfPageHeight);
        const std::string content = fill;
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(kPdfPageWidth) + " " +
                          std::to_string(kPdfPageHeight) + "] /Contents " + std::to_string(4 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t k = 0; k < objects.size(); ++k) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(k + 1) + " 0 obj\n" + objects[k] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const size_t offset : offsets) {
        char line[24];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    // The standard handler's check value of some other password, so the
    // empty one does not open the file.
    const std::string someKey(64, 'A');
    const std::string encrypt = locked ? " /Encrypt << /Filter /Standard /V 1 /R 2 /P -4 /O <" + someKey + "> /U <" +
                                             someKey + "> >> /ID [<" + someKey.substr(0, 32) + "> <" +
                                             someKey.substr(0, 32) + ">]"
                                       : "";
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R" + encrypt + " >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace packaging_test
