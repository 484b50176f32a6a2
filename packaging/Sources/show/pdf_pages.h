#pragma once
// A PDF score's pages as the score view shows them: each page rendered to a
// PNG image about 1600 pixels wide (a portrait A4 or letter page), one page
// at a time, so a long score never holds all its raw pages at once.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zarn::packaging {

// Takes each page's PNG image in page order; `number` counts from 1 to
// `count`, the PDF's pages.
using PdfPageSink = std::function<void(int number, int count, std::vector<uint8_t>&& png)>;

// Throws std::runtime_error in words (without the path): the PDF cannot be
// read, is locked with a password, has no page or more than `maxPages`, or a
// page cannot be drawn. Whatever `onPage` throws passes through.
void RenderPdfPages(const std::string& path, int maxPages, const PdfPageSink& onPage);

}  // namespace zarn::packaging
