#pragma once
// The page turns a director gives for the whole show ("1:1, 1:17, 2:1":
// entry k is the song's place in the show and the bar page k begins with),
// checked against the show's songs and score and shared out to the songs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {

// What the list is checked against.
struct ShowPages {
    // The bars of each song's music, in show order; unset for a song that
    // could not be read (its own refusal says why), whose bars go unchecked.
    std::vector<std::optional<uint32_t>> songBars;
    bool scoreGiven = false;
    // The score's pages; unset when the score could not be read.
    std::optional<int> scorePages;
};

struct PageTurnPlan {
    // Set when the list gives page turns and all is well: each song's turns,
    // by its place in the show from 0 (empty for a song no page begins in).
    std::optional<std::vector<std::vector<PageAtBar>>> songs;
    // One line per problem, each naming the entry it is about.
    std::vector<std::string> refusals;
    std::vector<std::string> warnings;
};

// An empty list (or only separators) gives no page turns and no problem.
PageTurnPlan PlanPageTurns(const std::string& list, const ShowPages& show);

}  // namespace zarn::packaging
