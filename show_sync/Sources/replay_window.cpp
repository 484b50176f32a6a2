/*
 * Keeps a 64-bit map of the numbers at and below the newest, so late messages pass once and
 * repeats are refused.
 */
#include "show_sync/Sources/replay_window.h"

namespace zarn::sync {

bool ReplayWindow::Accept(std::uint64_t sender, std::uint64_t seq) {
    if (!any_ || sender != sender_) {
        sender_ = sender;
        any_ = true;
        newest_ = seq;
        seen_ = 1;
        return true;
    }
    if (seq > newest_) {
        const std::uint64_t shift = seq - newest_;
        // Shifting by 64 or more is undefined, so a long jump forward empties the map instead.
        seen_ = shift >= kWidth ? 0 : seen_ << shift;
        seen_ |= 1;
        newest_ = seq;
        return true;
    }
    const std::uint64_t behind = newest_ - seq;
    if (behind >= kWidth) return false;
    const std::uint64_t bit = std::uint64_t{1} << behind;
    if (seen_ & bit) return false;
    seen_ |= bit;
    return true;
}

}  // namespace zarn::sync
