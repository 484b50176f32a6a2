#include "score_archive/Sources/score_archive_writer.h"

#include <archive_entry.h>

#include <stdexcept>

namespace zarn::score_archive {

ScoreArchiveWriter::ScoreArchiveWriter() : handle_(archive_write_new()) {
    archive* a = handle_.get();
    if (a == nullptr || archive_write_set_format_pax_restricted(a) != ARCHIVE_OK ||
        archive_write_open(a, this, nullptr, &ScoreArchiveWriter::Append, nullptr) != ARCHIVE_OK) {
        throw std::runtime_error("the score archive cannot be made");
    }
}

la_ssize_t ScoreArchiveWriter::Append(archive*, void* self, const void* data, size_t size) {
    auto& out = static_cast<ScoreArchiveWriter*>(self)->bytes_;
    const auto* begin = static_cast<const uint8_t*>(data);
    out.insert(out.end(), begin, begin + size);
    return static_cast<la_ssize_t>(size);
}

void ScoreArchiveWriter::AddPage(const std::string& name, const std::vector<uint8_t>& image) {
    archive* a = handle_.get();
    std::unique_ptr<archive_entry, decltype(&archive_entry_free)> entry(archive_entry_new(), archive_entry_free);
    archive_entry_set_pathname(entry.get(), name.c_str());
    archive_entry_set_size(entry.get(), static_cast<la_int64_t>(image.size()));
    archive_entry_set_filetype(entry.get(), AE_IFREG);
    archive_entry_set_perm(entry.get(), 0644);
    if (archive_write_header(a, entry.get()) != ARCHIVE_OK ||
        archive_write_data(a, image.data(), image.size()) != static_cast<la_ssize_t>(image.size())) {
        const char* reason = archive_error_string(a);
        throw std::runtime_error("the page \"" + name + "\" cannot be packed (" +
                                 (reason != nullptr ? reason : "no reason given") + ")");
    }
}

std::vector<uint8_t> ScoreArchiveWriter::Finish() {
    if (archive_write_close(handle_.get()) != ARCHIVE_OK) throw std::runtime_error("the score archive cannot be made");
    return std::move(bytes_);
}

}  // namespace zarn::score_archive
