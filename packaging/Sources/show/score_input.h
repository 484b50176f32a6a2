#pragma once
// The score a director brings: a score archive as the score view reads it
// (a TAR of PNG pages), a folder of PNG page images named by page number, or
// a PDF whose pages are drawn as such images; the last two are packed into
// such an archive.
#include <cstdint>
#include <string>
#include <vector>

#include "packaging/Sources/show/show_request.h"

namespace zarn::packaging {

struct ScoreArchive {
    std::vector<uint8_t> bytes;
    int pageCount = 0;
};

// Whether the score is a PDF, whose pages are drawn (by its name's ending).
bool IsPdfScore(const std::string& path);

// Throws std::runtime_error in words (without the path) when the file or
// folder gives no readable page, when a page is not PNG or has no page
// number in its name, when the archive is damaged, or when the PDF cannot
// be read or drawn. A PDF says each page as it is drawn (`drawn`, may be
// empty): drawing a long score takes a while.
ScoreArchive ReadScoreInput(const std::string& path, const PageProgress& drawn = {});

}  // namespace zarn::packaging
