#pragma once
// The offset of the peer's steady clock from ours, measured NTP-style over
// the link: a ping sent at t1 (ours), received at t2 and answered at t3
// (theirs), the answer received at t4 (ours). Each exchange gives
//   offset = ((t2 - t1) + (t3 - t4)) / 2,   delay = (t4 - t1) - (t3 - t2),
// exact when the way there takes as long as the way back. A message held up
// on its way (a busy relay, a queue) has a long delay and a wrong offset, so
// the estimate is the offset of the shortest delay among the recent
// exchanges.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace zarn::sync {

class ClockEstimator {
public:
    // Exchanges kept: about a second at ten a second, short enough that a
    // clock drifting 200 ppm moves well under a millisecond meanwhile.
    static constexpr std::size_t kKept = 8;

    // An answer with t4 < t1 or t3 < t2 is refused (false).
    bool Add(std::int64_t t1, std::int64_t t2, std::int64_t t3, std::int64_t t4);
    // Their clock minus ours, in ns; none before the first exchange.
    std::optional<std::int64_t> Offset() const;
    // The round trip of the exchange the offset comes from.
    std::optional<std::int64_t> Delay() const;
    // Their time for a moment of ours, and ours for theirs.
    std::int64_t ToTheirs(std::int64_t ours) const { return ours + Offset().value_or(0); }
    std::int64_t ToOurs(std::int64_t theirs) const { return theirs - Offset().value_or(0); }

private:
    struct Sample {
        std::int64_t offset;
        std::int64_t delay;
    };
    const Sample* Best() const;
    std::deque<Sample> samples_;
};

}  // namespace zarn::sync
