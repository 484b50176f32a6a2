/*
 * Picks the beats that lead up to a caesura once, at construction, and derives every count and
 * range from that ascending list. The caesura's own tick can lie before the last countdown beat,
 * so the range ends at the caesura while the counts run on to the beat.
 */
#include "player_core/Sources/flow_control/countdown_caesura.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr std::size_t kMaxCountdownBeats = 5;

}  // namespace

CountdownCaesura::CountdownCaesura() : CL::Caesura(0, "", 0) {}

// Walks back from the first beat at or after the caesura. With beats 0, 480, 960, 1440 and a
// caesura at 1000 it collects 1440, 960 and 480, and stops before 0.
CountdownCaesura::CountdownCaesura(unsigned int tick, const std::list<unsigned int>& beats)
    : CL::Caesura(tick, "", 0) {
    const auto last = std::lower_bound(beats.begin(), beats.end(), tick);
    // No beat at or after the caesura, or only the song's first one: no countdown.
    if (last == beats.end() || last == beats.begin()) return;
    auto it = last;
    countdownTicks_.push_front(*it);
    // The early return above ensures that std::prev never steps before the list's start.
    while (countdownTicks_.size() < kMaxCountdownBeats && std::prev(it) != beats.begin()) {
        --it;
        countdownTicks_.push_front(*it);
    }
}

CountdownCaesura::CountdownCaesura(const CountdownCaesura&) = default;
CountdownCaesura::CountdownCaesura(CountdownCaesura&&) noexcept = default;
CountdownCaesura& CountdownCaesura::operator=(const CountdownCaesura&) = default;
CountdownCaesura& CountdownCaesura::operator=(CountdownCaesura&&) noexcept = default;
CountdownCaesura::~CountdownCaesura() = default;

// Leaves out the end of line, because each sink needs its own endl.
template <class Sink>
void CountdownCaesura::Text(Sink& out) const {
    out << "CountdownCaesura: tickIndex_ = " << GetTickIndex() << ", countdown range = ["
        << GetFirstCountdownTickIndex() << ", " << GetTickIndex() << ")";
}

void CountdownCaesura::WriteString(std::ostream& out) const {
    Text(out);
    out << std::endl;
}

void CountdownCaesura::WriteString(kit::CoutBuffer& out) const {
    Text(out);
    out << kit::endl;
}

uint32_t CountdownCaesura::end() const { return abs_time(); }

unsigned int CountdownCaesura::GetFirstCountdownTickIndex() const {
    return countdownTicks_.empty() ? GetTickIndex() : countdownTicks_.front();
}

// For countdown ticks 480, 960, 1440 this gives 3 before 480, 1 from 960 and 0 from 1440.
int CountdownCaesura::GetCountdown(unsigned int tick) const {
    const auto reached = std::count_if(countdownTicks_.begin(), countdownTicks_.end(),
                                       [tick](unsigned int beat) { return beat <= tick; });
    return GetCountdownValue() - static_cast<int>(reached);
}

// Unlike GetCountdown, it answers only on the exact beats: 480, 960, 1440 give 2, 1, 0, so -1
// cannot be mistaken for a count.
int CountdownCaesura::GetCountdownAtTickIndex(unsigned int tick) const {
    int k = 0;
    for (unsigned int beat : countdownTicks_) {
        if (beat == tick) return GetCountdownValue() - 1 - k;
        ++k;
    }
    return -1;
}

bool CountdownCaesura::WithinCountdownRange(unsigned int tick) const {
    return !countdownTicks_.empty() && countdownTicks_.front() <= tick && tick < GetTickIndex();
}
