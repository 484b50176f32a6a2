/*
 * Turns the pending warnings into lines of text, in the order they were added.
 */
#include "packaging/Sources/normalise/song_warnings.h"

namespace zarn::packaging {

std::vector<std::string> SongWarnings::Lines(const BarLayout& bars, uint32_t leadIn) const {
    std::vector<std::string> lines;
    lines.reserve(pending_.size());
    for (const Pending& warning : pending_) {
        if (warning.tick) {
            // Adding leadIn moves the file's tick into `bars`, where bar 0 is the lead-in.
            lines.push_back("Bar " + std::to_string(bars.BarAt(*warning.tick + leadIn)) + ": " + warning.text);
        } else {
            lines.push_back(warning.text);
        }
    }
    return lines;
}

}  // namespace zarn::packaging
