// The score archive: a TAR, plain or under any filter libarchive offers, of
// PNG pages, from the show folder (downloaded from the web service). Small
// limits here, so the fuzzer meets each of them; the pages kept must be what
// the archive holds, within the limits, and every warning one printable line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_support.h"
#include "score_archive/Sources/score_archive_reader.h"

using zarn::fuzz::Check;
namespace score_archive = zarn::score_archive;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view archive(reinterpret_cast<const char*>(data), size);
    score_archive::ScoreArchiveLimits limits;
    limits.archiveBytes = 1 << 20;
    limits.pageBytes = 1 << 20;
    limits.pages = 8;
    std::int64_t decoded = 0;
    int pages = 0;
    const auto warnings = score_archive::ReadScoreArchive(archive, limits, [&](score_archive::ScorePage&& page) {
        ++pages;
        decoded += static_cast<std::int64_t>(page.bytes.size());
        Check(page.name.ends_with(".png") && !page.name.starts_with('.'), "a page that is no .png entry");
    });
    Check(pages <= limits.pages, "more pages than the limit");
    Check(decoded <= limits.pageBytes, "more decoded bytes than the limit");
    Check(warnings.size() <= 1, "more than one reason to stop");
    for (const std::string& warning : warnings) {
        Check(!warning.empty(), "an empty warning");
        for (const char c : warning) Check(c >= 0x20 && c < 0x7F, "a warning with an unprintable byte");
    }
    return 0;
}
