#include "score_archive/Sources/score_archive_reader.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>

#include "kit/log_text.h"

namespace zarn::score_archive {

namespace {

struct ReaderFree {
    void operator()(archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<archive, ReaderFree>;

std::string ReasonOf(archive* reader) {
    const char* reason = archive_error_string(reader);
    // The reason may quote entry names: outside bytes.
    return reason ? kit::EscapeForLog(reason) : std::string("no data");
}

bool IsPage(std::string_view name) { return name.ends_with(".png") && !name.starts_with('.'); }

// Opens the reader on the bytes; on failure the warning says why and no
// reader is returned.
Reader Open(std::string_view bytes, std::vector<std::string>& warnings) {
    Reader reader(archive_read_new());
    if (!reader) {
        warnings.emplace_back("Failed to create the archive reader.");
    } else if (archive_read_support_format_tar(reader.get()) != ARCHIVE_OK) {
        warnings.emplace_back("Failed to add TAR Support.");
    } else if (archive_read_support_filter_all(reader.get()) != ARCHIVE_OK) {
        warnings.emplace_back("Failed to add ALL Support.");
    } else if (archive_read_open_memory(reader.get(), bytes.data(), bytes.size()) != ARCHIVE_OK) {
        warnings.push_back("Failed to open in-memory archive: " + ReasonOf(reader.get()));
    } else {
        return reader;
    }
    return nullptr;
}

}  // namespace

std::vector<std::string> ReadScoreArchive(std::string_view bytes, const ScoreArchiveLimits& limits,
                                          const ScorePageSink& onPage) {
    std::vector<std::string> warnings;
    if (static_cast<std::int64_t>(bytes.size()) > limits.archiveBytes) {
        warnings.push_back("The score archive is larger than " + std::to_string(limits.archiveBytes) +
                           " bytes; not read.");
        return warnings;
    }
    const Reader reader = Open(bytes, warnings);
    if (!reader) return warnings;
    int pages = 0;

    std::int64_t decodedBytes = 0;
    archive_entry* entry = nullptr;
    for (;;) {
        const int header = archive_read_next_header(reader.get(), &entry);
        if (header == ARCHIVE_EOF) return warnings;
        if (header != ARCHIVE_OK) {
            warnings.push_back("The score archive is damaged after " + std::to_string(pages) +
                               " pages; the rest are left out: " + ReasonOf(reader.get()));
            return warnings;
        }
        const char* path = archive_entry_pathname(entry);
        if (!path || !IsPage(path)) continue;
        if (pages >= limits.pages) {
            warnings.push_back("The score has more than " + std::to_string(limits.pages) +
                               " pages; the rest are left out.");
            return warnings;
        }
        ScorePage page{path, {}};
        // The header's size is only a hint, trusted no further than the
        // archive's own size and the budget left: the data read counts.
        const la_int64_t expected = archive_entry_size_is_set(entry) ? archive_entry_size(entry) : 0;
        if (expected > 0 && expected <= static_cast<la_int64_t>(bytes.size()) &&
            expected <= limits.pageBytes - decodedBytes) {
            page.bytes.reserve(static_cast<size_t>(expected));
        }
        const void* block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        int status = ARCHIVE_OK;
        while ((status = archive_read_data_block(reader.get(), &block, &size, &offset)) == ARCHIVE_OK) {
            decodedBytes += static_cast<std::int64_t>(size);
            if (decodedBytes > limits.pageBytes) {
                warnings.push_back("The score's pages pass " + std::to_string(limits.pageBytes) +
                                   " bytes; the rest are left out.");
                return warnings;
            }
            page.bytes.append(static_cast<const char*>(block), size);
        }
        if (status != ARCHIVE_EOF) {
            // A page cut short is no page: the ones before it stay.
            warnings.push_back("The score archive is damaged in " + kit::EscapeForLog(page.name) + " after " +
                               std::to_string(pages) + " pages; the rest are left out: " + ReasonOf(reader.get()));
            return warnings;
        }
        ++pages;
        onPage(std::move(page));
    }
}

ScoreArchiveContents ReadScoreArchive(std::string_view bytes, const ScoreArchiveLimits& limits) {
    ScoreArchiveContents contents;
    contents.warnings =
        ReadScoreArchive(bytes, limits, [&contents](ScorePage&& page) { contents.pages.push_back(std::move(page)); });
    return contents;
}

}  // namespace zarn::score_archive
