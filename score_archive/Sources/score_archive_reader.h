#pragma once
// The score archive's pages: a TAR (any compression filter libarchive knows)
// of PNG page images, read from memory. Bytes in, pages out; no Qt, so the
// fuzz and sanitizer build reads archives with the code the program runs.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zarn::score_archive {

// What one score may take. A larger archive file is not read; past the page
// count or the decoded bytes the reading stops, keeping the pages read so far.
struct ScoreArchiveLimits {
    std::int64_t archiveBytes = std::int64_t{512} << 20;
    std::int64_t pageBytes = std::int64_t{1} << 30;
    int pages = 2000;
};

struct ScorePage {
    std::string name;   // the entry's path name in the archive
    std::string bytes;  // the PNG image as stored
};

// Takes each page as it is read, so a caller converting pages holds one raw
// page at a time.
using ScorePageSink = std::function<void(ScorePage&& page)>;

// Hands the ".png" entries whose names do not start with "." (others are
// skipped unread) to `onPage` in archive order. The reading ends at the end of
// the archive, at its first damage (the pages before it kept) or at a limit
// of `limits`. Returns one line for each reason it stopped early or never
// began.
std::vector<std::string> ReadScoreArchive(std::string_view archive, const ScoreArchiveLimits& limits,
                                          const ScorePageSink& onPage);

struct ScoreArchiveContents {
    std::vector<ScorePage> pages;
    std::vector<std::string> warnings;
};
// The same, keeping every page.
ScoreArchiveContents ReadScoreArchive(std::string_view archive, const ScoreArchiveLimits& limits);

}  // namespace zarn::score_archive
