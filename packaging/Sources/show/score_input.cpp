/*
 * Turns a score given as a folder of PNG pages, a PDF or a finished archive into the bytes of one
 * score archive with its page count. Folder pages and drawn PDF pages go through the archive
 * writer, while any other file is taken as it is. All three then pass the same reader under the
 * same limits, which is where the pages are counted and a damaged archive is found. Failures are
 * thrown as std::runtime_error with text fit to show the director.
 */
#include "packaging/Sources/show/score_input.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "packaging/Sources/normalise/name_text.h"
#include "packaging/Sources/show/pdf_pages.h"
#include "score_archive/Sources/score_archive_reader.h"
#include "score_archive/Sources/score_archive_writer.h"

namespace zarn::packaging {
namespace fs = std::filesystem;
namespace {

// One set of limits for writing and reading back, so both sides agree on how large a score may be.
const score_archive::ScoreArchiveLimits kLimits{};

std::vector<uint8_t> ReadWhole(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) throw std::runtime_error("\"" + path.filename().string() + "\" cannot be read (" + error.message() + ")");
    // The size is tested before any byte is read, so an oversized file is not loaded into memory.
    if (size > static_cast<std::uintmax_t>(kLimits.archiveBytes)) {
        throw std::runtime_error("\"" + path.filename().string() + "\" is larger than a score may be");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened sets failbit without eofbit, which is what this catches;
    // without it the result would look like an empty file.
    if (!in.eof() && in.fail()) throw std::runtime_error("\"" + path.filename().string() + "\" cannot be read");
    return bytes;
}

// Lists more than PNG on purpose: PageFiles refuses a page in another format by name, while files
// that are no image, such as notes, are passed over. The extension must already be in lower case.
bool IsImageName(const std::string& extension) {
    static const char* const kImages[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tif", ".tiff", ".webp", ".pdf"};
    return std::find(std::begin(kImages), std::end(kImages), extension) != std::end(kImages);
}

// The score view numbers a page by the digits just before its extension.
bool HasPageNumber(const std::string& name) {
    // "page-12.png" matches by "12.png"; "page-12a.png" does not, as a letter stands between the
    // digits and the dot.
    static const std::regex pattern(R"(\d+\.\w+$)");
    return std::regex_search(name, pattern);
}

std::vector<uint8_t> PackPages(const std::vector<fs::path>& pages) {
    score_archive::ScoreArchiveWriter writer;
    for (const fs::path& page : pages) writer.AddPage(page.filename().string(), ReadWhole(page));
    return writer.Finish();
}

// Each page is packed as soon as it is drawn, named as the score view numbers it.
std::vector<uint8_t> PackPdfPages(const std::string& path, const PageProgress& drawn) {
    score_archive::ScoreArchiveWriter writer;
    RenderPdfPages(path, kLimits.pages, [&writer, &drawn](int number, int count, std::vector<uint8_t>&& png) {
        writer.AddPage("page" + std::to_string(number) + ".png", png);
        // Checked after each page, so a PDF that grows too large stops being drawn at that page;
        // the exception passes out through RenderPdfPages.
        if (writer.Size() > static_cast<size_t>(kLimits.archiveBytes)) {
            throw std::runtime_error("the PDF's pages, drawn, are larger than a score may be");
        }
        if (drawn) drawn(number, count);
    });
    return writer.Finish();
}

// Gives the folder's PNG pages in path order and does not look into subfolders. Hidden files are
// skipped, but one image that is not PNG or has no page number refuses the whole folder, so no
// page is left out unnoticed.
std::vector<fs::path> PageFiles(const fs::path& folder) {
    std::vector<fs::path> pages;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.' || !entry.is_regular_file(error)) continue;
        const std::string extension = AsciiLower(entry.path().extension().string());
        if (!IsImageName(extension)) continue;
        if (extension != ".png") {
            throw std::runtime_error("the page \"" + name + "\" is not a PNG image; the score view shows PNG pages");
        }
        if (!HasPageNumber(name)) {
            throw std::runtime_error("the page \"" + name + "\" has no page number in its name (such as \"page-12.png\")");
        }
        pages.push_back(entry.path());
    }
    // A folder that cannot be opened gives an empty range, so this test is what tells it from a
    // folder without pages.
    if (error) throw std::runtime_error("the folder cannot be read (" + error.message() + ")");
    // A plain path sort, so "page-10.png" comes before "page-2.png"; it makes the packing order
    // independent of the directory's, while the page number stays in the name.
    std::sort(pages.begin(), pages.end());
    return pages;
}

}  // namespace

bool IsPdfScore(const std::string& path) { return AsciiLower(fs::path(path).extension().string()) == ".pdf"; }

ScoreArchive ReadScoreInput(const std::string& path, const PageProgress& drawn) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) throw std::runtime_error("there is no such file or folder");
    ScoreArchive score;
    // The folder test comes first because IsPdfScore looks only at the name, and a folder may be
    // named "score.pdf" too.
    if (fs::is_directory(status)) score.bytes = PackPages(PageFiles(path));
    else if (IsPdfScore(path)) score.bytes = PackPdfPages(path, drawn);
    else score.bytes = ReadWhole(path);
    // Read back as the score view will, so what is stored is what shows.
    const std::string_view view(reinterpret_cast<const char*>(score.bytes.data()), score.bytes.size());
    // The view points into score.bytes, so the callback must leave the bytes alone; it only counts
    // pages.
    const std::vector<std::string> problems =
        score_archive::ReadScoreArchive(view, kLimits, [&score](score_archive::ScorePage&&) { ++score.pageCount; });
    if (!problems.empty()) {
        throw std::runtime_error("it does not read as a score archive (a TAR file of PNG pages): " + problems.front());
    }
    if (score.pageCount == 0) throw std::runtime_error("it holds no PNG page");
    return score;
}

}  // namespace zarn::packaging
