#pragma once
// Packs page images into a score archive as ReadScoreArchive reads it: a TAR
// of PNG pages, in memory. Pages go in one at a time, so a caller making
// pages need not hold them all before they are packed.
#include <archive.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zarn::score_archive {

class ScoreArchiveWriter {
public:
    // Throws std::runtime_error when the archive cannot be begun.
    ScoreArchiveWriter();
    // The archive writes into this object: it stays where it was made.
    ScoreArchiveWriter(const ScoreArchiveWriter&) = delete;
    ScoreArchiveWriter& operator=(const ScoreArchiveWriter&) = delete;

    // Throws std::runtime_error naming the page when it cannot be packed.
    void AddPage(const std::string& name, const std::vector<uint8_t>& image);
    // The archive's bytes so far (the pages packed, no end marker yet).
    size_t Size() const { return bytes_.size(); }
    // Ends the archive and hands its bytes over; no page is added after.
    std::vector<uint8_t> Finish();

private:
    struct Free {
        void operator()(archive* a) const { archive_write_free(a); }
    };
    static la_ssize_t Append(archive*, void* self, const void* data, size_t size);

    // Before the handle: an archive freed unfinished (a page refused) still
    // flushes into the bytes as it closes, so they must outlive it.
    std::vector<uint8_t> bytes_;
    std::unique_ptr<archive, Free> handle_;
};

}  // namespace zarn::score_archive
