/*
 * Turns each measured error into a tempo trim or, after agreeing large readings, a move.
 */
#include "show_sync/Sources/step_keeper.h"

#include <algorithm>
#include <cmath>

namespace zarn::sync {

Correction StepKeeper::Decide(double errorMs) {
    if (std::abs(errorMs) <= kTrimRangeMs) {
        large_ = 0;
        // 1 ms ahead gives 0.9995; from 2 ms the clamp holds 0.999.
        const double trim = std::clamp(-errorMs / kTrimHorizonMs, -kMaxTrim, kMaxTrim);
        return {Correction::Kind::Trim, 1.0 + trim};
    }
    // Compared with the reading before: 40, 50, 60 moves; 40, 80 restarts at 1.
    large_ = (large_ > 0 && std::abs(errorMs - lastLarge_) <= kAgreeMs) ? large_ + 1 : 1;
    lastLarge_ = errorMs;
    if (large_ >= kReadingsToMove) {
        large_ = 0;
        return {Correction::Kind::Move, 1.0};
    }
    // Meanwhile the full trim towards the leader.
    return {Correction::Kind::Trim, 1.0 + (errorMs > 0 ? -kMaxTrim : kMaxTrim)};
}

}  // namespace zarn::sync
