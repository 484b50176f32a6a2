#pragma once
// Which message numbers of one sender were seen: a number seen before, or
// one too far behind the newest to tell, is refused. A sender that starts
// again (a new sender id) starts a new window.
#include <cstdint>

namespace zarn::sync {

class ReplayWindow {
public:
    // How far behind the newest number a late (reordered) message may be.
    static constexpr std::uint64_t kWidth = 64;

    // True, and the number recorded, when this sender's number is new.
    bool Accept(std::uint64_t sender, std::uint64_t seq);

private:
    std::uint64_t sender_ = 0;
    bool any_ = false;
    std::uint64_t newest_ = 0;
    std::uint64_t seen_ = 0;  // bit i: newest_ - i was seen
};

}  // namespace zarn::sync
