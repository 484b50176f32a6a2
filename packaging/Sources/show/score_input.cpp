#include "packaging/Sources/show/score_input.h"

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "musical_ui/score_archive/Sources/score_archive.h"

namespace zarn::packaging {
namespace fs = std::filesystem;
namespace {

const zarn::qt::ScoreArchiveLimits kLimits{};

std::vector<uint8_t> ReadWhole(const fs::path& path) {
    std::error_code error;
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) throw std::runtime_error("\"" + path.filename().string() + "\" cannot be read (" + error.message() + ")");
    if (size > static_cast<std::uintmax_t>(kLimits.archiveBytes)) {
        throw std::runtime_error("\"" + path.filename().string() + "\" is larger than a score may be");
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && in.fail()) throw std::runtime_error("\"" + path.filename().string() + "\" cannot be read");
    return bytes;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool IsImageName(const std::string& extension) {
    static const char* const kImages[] = {".png", ".jpg", ".jpeg", ".gif", ".bmp", ".tif", ".tiff", ".webp", ".pdf"};
    return std::find(std::begin(kImages), std::end(kImages), extension) != std::end(kImages);
}

// The score view numbers a page by the digits just before its extension.
bool HasPageNumber(const std::string& name) {
    static const std::regex pattern(R"(\d+\.\w+$)");
    return std::regex_search(name, pattern);
}

struct ArchiveWriter {
    struct Free {
        void operator()(archive* a) const { archive_write_free(a); }
    };
    std::unique_ptr<archive, Free> handle{archive_write_new()};
    std::vector<uint8_t> bytes;

    static la_ssize_t Append(archive*, void* self, const void* data, size_t size) {
        auto& out = static_cast<ArchiveWriter*>(self)->bytes;
        const auto* begin = static_cast<const uint8_t*>(data);
        out.insert(out.end(), begin, begin + size);
        return static_cast<la_ssize_t>(size);
    }
};

std::vector<uint8_t> PackPages(const std::vector<fs::path>& pages) {
    ArchiveWriter writer;
    archive* a = writer.handle.get();
    if (a == nullptr || archive_write_set_format_pax_restricted(a) != ARCHIVE_OK ||
        archive_write_open(a, &writer, nullptr, &ArchiveWriter::Append, nullptr) != ARCHIVE_OK) {
        throw std::runtime_error("the score archive cannot be made");
    }
    for (const fs::path& page : pages) {
        const std::vector<uint8_t> image = ReadWhole(page);
        std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
        archive_entry_set_pathname(entry.get(), page.filename().string().c_str());
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(image.size()));
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        archive_entry_set_perm(entry.get(), 0644);
        if (archive_write_header(a, entry.get()) != ARCHIVE_OK ||
            archive_write_data(a, image.data(), image.size()) != static_cast<la_ssize_t>(image.size())) {
            throw std::runtime_error("the page \"" + page.filename().string() + "\" cannot be packed (" +
                                     archive_error_string(a) + ")");
        }
    }
    if (archive_write_close(a) != ARCHIVE_OK) throw std::runtime_error("the score archive cannot be made");
    return std::move(writer.bytes);
}

std::vector<fs::path> PageFiles(const fs::path& folder) {
    std::vector<fs::path> pages;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.front() == '.' || !entry.is_regular_file(error)) continue;
        const std::string extension = Lower(entry.path().extension().string());
        if (!IsImageName(extension)) continue;
        if (extension != ".png") {
            throw std::runtime_error("the page \"" + name + "\" is not a PNG image; the score view shows PNG pages");
        }
        if (!HasPageNumber(name)) {
            throw std::runtime_error("the page \"" + name + "\" has no page number in its name (such as \"page-12.png\")");
        }
        pages.push_back(entry.path());
    }
    if (error) throw std::runtime_error("the folder cannot be read (" + error.message() + ")");
    std::sort(pages.begin(), pages.end());
    return pages;
}

}  // namespace

ScoreArchive ReadScoreInput(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) throw std::runtime_error("there is no such file or folder");
    ScoreArchive score;
    score.bytes = fs::is_directory(status) ? PackPages(PageFiles(path)) : ReadWhole(path);
    // Read back as the score view will, so what is stored is what shows.
    const std::string_view view(reinterpret_cast<const char*>(score.bytes.data()), score.bytes.size());
    const std::vector<std::string> problems =
        zarn::qt::ReadScoreArchive(view, kLimits, [&score](zarn::qt::ScorePage&&) { ++score.pageCount; });
    if (!problems.empty()) {
        throw std::runtime_error("it does not read as a score archive (a TAR file of PNG pages): " + problems.front());
    }
    if (score.pageCount == 0) throw std::runtime_error("it holds no PNG page");
    return score;
}

}  // namespace zarn::packaging
