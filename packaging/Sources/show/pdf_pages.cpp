#include "packaging/Sources/show/pdf_pages.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "packaging/Sources/show/png_encoding.h"

namespace zarn::packaging {
namespace {

// The score view's page width for a portrait page; a page of another shape
// keeps its proportions, its longer side held to kLongestSide.
constexpr double kPageWidth = 1600;
constexpr double kLongestSide = 4000;
constexpr double kPointsPerInch = 72;

// Poppler says what it finds wrong through one process-wide function. While
// a PDF is read its words are kept for the refusal instead of going to the
// terminal; afterwards they are dropped, so a show being made prints only
// what the packager says. One PDF is read at a time, so the words are its own.
class PopplerMessages {
public:
    PopplerMessages() { poppler::set_debug_error_function(&PopplerMessages::Keep, this); }
    ~PopplerMessages() { poppler::set_debug_error_function(&PopplerMessages::Drop, nullptr); }
    PopplerMessages(const PopplerMessages&) = delete;
    PopplerMessages& operator=(const PopplerMessages&) = delete;

    // "" or " (what poppler said first)".
    std::string FirstInParentheses() const { return first_.empty() ? "" : " (" + first_ + ")"; }

private:
    static void Keep(const std::string& message, void* self) {
        auto& first = static_cast<PopplerMessages*>(self)->first_;
        if (!first.empty()) return;
        constexpr std::string_view kHeading = "error: ";
        first = message.rfind(kHeading, 0) == 0 ? message.substr(kHeading.size()) : message;
    }
    static void Drop(const std::string&, void*) {}

    std::string first_;
};

// Dots per inch that make the page kPageWidth pixels wide, as it is shown.
double Resolution(const poppler::page& page) {
    const poppler::rectf box = page.page_rect(poppler::crop_box);
    double width = box.width();
    double height = box.height();
    const auto turned = page.orientation();
    if (turned == poppler::page::landscape || turned == poppler::page::seascape) std::swap(width, height);
    if (!(width > 0) || !(height > 0)) return 0;
    const double pixelsPerPoint = std::min(kPageWidth / width, kLongestSide / std::max(width, height));
    return pixelsPerPoint * kPointsPerInch;
}

std::vector<uint8_t> RenderPage(const poppler::document& document, int index, const PopplerMessages& messages) {
    const std::string which = "page " + std::to_string(index + 1);
    const std::unique_ptr<poppler::page> page(document.create_page(index));
    if (!page) throw std::runtime_error("the PDF cannot be read: " + which + " is missing" + messages.FirstInParentheses());
    const double dpi = Resolution(*page);
    if (dpi <= 0) throw std::runtime_error("the PDF cannot be read: " + which + " has no size");
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_image_format(poppler::image::format_rgb24);
    const poppler::image image = renderer.render_page(page.get(), dpi, dpi);
    if (!image.is_valid()) {
        throw std::runtime_error("the PDF cannot be read: " + which + " cannot be drawn" + messages.FirstInParentheses());
    }
    return EncodeRgbPng(reinterpret_cast<const uint8_t*>(image.const_data()), static_cast<uint32_t>(image.width()),
                        static_cast<uint32_t>(image.height()), static_cast<size_t>(image.bytes_per_row()));
}

}  // namespace

void RenderPdfPages(const std::string& path, int maxPages, const PdfPageSink& onPage) {
    static std::mutex oneAtATime;
    const std::lock_guard<std::mutex> reading(oneAtATime);
    PopplerMessages messages;
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_file(path));
    if (!document) {
        throw std::runtime_error("the PDF cannot be read: it is damaged or not a PDF" + messages.FirstInParentheses());
    }
    if (document->is_locked()) throw std::runtime_error("the PDF is locked with a password");
    const int count = document->pages();
    if (count <= 0) throw std::runtime_error("the PDF has no page");
    if (count > maxPages) {
        throw std::runtime_error("the PDF has " + std::to_string(count) + " pages; a score holds at most " +
                                 std::to_string(maxPages));
    }
    for (int index = 0; index < count; ++index) onPage(index + 1, count, RenderPage(*document, index, messages));
}

}  // namespace zarn::packaging
