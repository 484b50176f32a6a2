/*
 * Decides for each refused datagram whether a log line is due. Dropped finds the sender's entry,
 * or the shared one when the table is full, and Record applies the interval and keeps the count.
 */
#include "zarn_osc/Sources/dropped_sender_log.h"

#include <iterator>

namespace zarn::osc {

DroppedSenderLog::DroppedSenderLog(Clock clock, std::size_t maxSenders)
    : clock_(clock ? std::move(clock) : Clock([] { return std::chrono::steady_clock::now(); })),
      maxSenders_(maxSenders) {}

std::optional<std::string> DroppedSenderLog::Dropped(const std::string& sender) {
    const TimePoint now = clock_();
    auto found = senders_.find(sender);
    if (found != senders_.end()) {
        return Record(found->second, true, sender, now);
    }
    if (senders_.size() >= maxSenders_) {
        // Old entries are swept only when a new sender finds the table full, so ordinary drops
        // cost one lookup.
        ForgetQuietSenders(now);
    }
    if (senders_.size() >= maxSenders_) {
        const bool known = othersKnown_;
        othersKnown_ = true;
        return Record(others_, known, "further senders (too many to track)", now);
    }
    return Record(senders_[sender], false, sender, now);
}

std::optional<std::string> DroppedSenderLog::Record(Entry& entry, bool known, const std::string& who,
                                                    TimePoint now) {
    // An unknown entry has no real lastReport yet, so it reports at once. Drops at 0, 10, 20 and
    // 60 seconds give lines at 0 and 60, the second counting 2 more.
    if (known && now - entry.lastReport < kInterval) {
        ++entry.suppressed;
        return std::nullopt;
    }
    std::string line = "Dropped OSC datagram from " + who + ": sender not allowed";
    if (entry.suppressed > 0) {
        line += " (" + std::to_string(entry.suppressed) + " more dropped since the last report)";
    }
    line += '.';
    entry.lastReport = now;
    entry.suppressed = 0;
    return line;
}

void DroppedSenderLog::ForgetQuietSenders(TimePoint now) {
    for (auto it = senders_.begin(); it != senders_.end();) {
        // An entry this old would report on its next drop anyway, so removing it brings no line
        // forward.
        it = now - it->second.lastReport >= kInterval ? senders_.erase(it) : std::next(it);
    }
}

}  // namespace zarn::osc
