#pragma once
// The operator's decisions a console run takes at set times (--decisions),
// for a rehearsal of a show without a window, and for tests: each goes
// through the facade's command path as the window's would.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "player_core/Sources/commands/player_command.h"

namespace kestrun_play {

// An edit of the change log: a transposition of the current song over
// [fromTick, toTick).
struct TranspositionEdit {
    std::uint32_t fromTick = 0;
    std::uint32_t toTick = 0;
    int semitones = 0;
};

struct TimedDecision {
    double seconds = 0.0;
    zarn::PlayerCommand command;
    // Set: the decision is this edit (command unused).
    std::optional<TranspositionEdit> edit;
    std::string text;  // the line, for the console
};

// One decision a line: "<seconds> <what> [values]" (see Options::decisions);
// empty lines and lines from "#" on are skipped. std::runtime_error naming
// the file and the line that does not read.
std::vector<TimedDecision> ReadDecisions(const std::string& path);

}  // namespace kestrun_play
