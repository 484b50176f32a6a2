#pragma once
// How a follower keeps in step with its leader, from the error it measures
// at each heartbeat (its own position minus the leader's, in milliseconds of
// music; positive: ahead). A small error is worked off by trimming the tempo
// (at most 0.1 %), so nothing is heard; a large one by moving to the
// leader's position. A single large reading is not trusted: at a vamp's or
// repeat's end the leader's prediction runs past the loop for a moment, so
// the move waits for readings that agree.
#include <cstdint>

namespace zarn::sync {

struct Correction {
    enum class Kind { Trim, Move };
    Kind kind = Kind::Trim;
    // Trim: the factor on the tempo (1.0: none).
    double trim = 1.0;
};

class StepKeeper {
public:
    static constexpr double kMaxTrim = 0.001;
    // Errors up to this are trimmed away.
    static constexpr double kTrimRangeMs = 5.0;
    // How long a trim takes to work off the error it is set for.
    static constexpr double kTrimHorizonMs = 2000.0;
    // Readings beyond the trim range that agree this closely, this many in
    // a row, move the follower.
    static constexpr double kAgreeMs = 15.0;
    static constexpr int kReadingsToMove = 3;

    Correction Decide(double errorMs);

private:
    int large_ = 0;
    double lastLarge_ = 0.0;
};

}  // namespace zarn::sync
