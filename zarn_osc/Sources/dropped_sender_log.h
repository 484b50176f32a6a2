#pragma once
// Rate-limited reporting of datagrams from senders the policy refuses: at
// most one line per sender per minute, carrying the count of drops it did not
// report. The table of senders is bounded, so a flood of forged source
// addresses cannot grow it or the log without limit.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>

namespace zarn::osc {

class DroppedSenderLog {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    using Clock = std::function<TimePoint()>;
    static constexpr std::chrono::seconds kInterval{60};
    static constexpr std::size_t kMaxSenders = 256;

    // Without a clock the steady clock is used.
    explicit DroppedSenderLog(Clock clock = nullptr, std::size_t maxSenders = kMaxSenders);

    // Records one dropped datagram; returns the line to write, or nothing
    // while the sender's last report is younger than kInterval.
    std::optional<std::string> Dropped(const std::string& sender);

    std::size_t SenderCount() const { return senders_.size(); }

private:
    struct Entry {
        TimePoint lastReport;
        uint64_t suppressed = 0;
    };

    std::optional<std::string> Record(Entry& entry, bool known, const std::string& who, TimePoint now);
    void ForgetQuietSenders(TimePoint now);

    Clock clock_;
    std::size_t maxSenders_;
    std::unordered_map<std::string, Entry> senders_;
    // Senders that found the table full share one entry.
    Entry others_;
    bool othersKnown_ = false;
};

}  // namespace zarn::osc
