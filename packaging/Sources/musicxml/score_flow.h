#pragma once
// The score's flow as a player reads it: the bars in the order they are
// played, with the repeats and vamps the show can hold as its own events
// kept once, and everything else (endings, D.C., D.S., To Coda, Coda, Fine,
// repeats with jumps or endings in them) laid out as played.
//   - `times` counts the passes of each backward repeat bar line;
//   - a jump inside a repeat is taken on its last pass;
//   - after a D.C. or D.S., repeats are not taken again (unless
//     `after-jump` says so) until the Coda, whose own repeats are taken, and
//     of the endings only the last is played.
#include <cstddef>
#include <string>
#include <vector>

#include "packaging/Sources/musicxml/score_model.h"

namespace zarn::packaging {

// A range of laid-out bars the show plays again by its own event.
struct FlowRegion {
    size_t first = 0;  // laid-out bars, from 0
    size_t last = 0;
    bool vamp = false;  // plays until released; else a repeat
    int passes = 2;     // of a repeat
};

struct ScoreLayout {
    std::vector<size_t> bars;  // the score's bar (from 0) of each laid-out bar
    std::vector<FlowRegion> regions;
    // What the flow found and what it became, one line each.
    std::vector<std::string> summary;
    std::vector<std::string> warnings;
};

// Throws SongRefused for a structure that would play for ever (a D.S. to a
// segno after it with no Fine or Coda) or lay out past the bars a song holds.
ScoreLayout LayOutScore(const Score& score);

// "1-8, 3-5, 9-10": laid-out bars by their written numbers, runs joined.
std::string LaidOutBars(const Score& score, const std::vector<size_t>& bars);

}  // namespace zarn::packaging
