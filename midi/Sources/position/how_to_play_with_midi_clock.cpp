/*
 * Keeps a MIDI clock in step with the tracked position. An advance first lets the base class move
 * to the tick, then passes on the clock time and the clocks per click, each only when its Update
 * call returns true. One variant lets go of the caller's mutex around the clock calls so that the
 * clock does not run under it. The caesura lookup works apart from this: it computes both values
 * straight from the song's lists and calls neither the clock nor the advance.
 */
#include "midi/Sources/position/how_to_play_with_midi_clock.h"

#include <algorithm>
#include <stdexcept>

#include "midi/Sources/position/entry_search.h"

using position_detail::EntryInForce;

namespace {

// Releases the caller's lock for one clock call and takes it again on the
// way out, also when the call throws. A lock that was not held is left alone.
class Unlocked {
public:
    // Ownership is recorded before the unlock, because owns_lock() is false afterwards and the
    // destructor could not tell whether to lock again.
    explicit Unlocked(std::unique_lock<std::mutex>& lock) : lock_(lock), held_(lock.owns_lock()) {
        if (held_) lock_.unlock();
    }
    ~Unlocked() {
        if (held_) lock_.lock();
    }
    Unlocked(const Unlocked&) = delete;
    Unlocked& operator=(const Unlocked&) = delete;

private:
    std::unique_lock<std::mutex>& lock_;
    bool held_;
};

}  // namespace

HowToPlayWithMidiClock::HowToPlayWithMidiClock(UserControls& userControls, MidiClock& clock)
    : HowToPlay(userControls), clock_(clock) {}
HowToPlayWithMidiClock::HowToPlayWithMidiClock(const HowToPlayWithMidiClock& other) = default;
HowToPlayWithMidiClock::HowToPlayWithMidiClock(HowToPlayWithMidiClock&& other) = default;
HowToPlayWithMidiClock::~HowToPlayWithMidiClock() = default;

void HowToPlayWithMidiClock::AdvanceToTickIndex(unsigned int tick) {
    // The base moves first, so the values read below belong to the new tick.
    HowToPlay::AdvanceToTickIndex(tick);
    if (UpdateClockTime()) clock_.SetClockTime(GetClockTime(), tick);
    if (UpdateClocksPerClick()) clock_.SetClocksPerClick(GetClocksPerClick(), tick);
}

void HowToPlayWithMidiClock::AdvanceToTickIndexWithLock(unsigned int tick, std::unique_lock<std::mutex>& lock) {
    HowToPlay::AdvanceToTickIndex(tick);
    // Values are read with the lock held; no tracker state is touched while
    // it is released.
    if (UpdateClockTime()) {
        const double clockTime = GetClockTime();
        // Declared after the read and destroyed at the closing brace, so the lock is held again
        // before UpdateClocksPerClick runs.
        Unlocked unlocked(lock);
        clock_.SetClockTime(clockTime, tick);
    }
    if (UpdateClocksPerClick()) {
        const int clocksPerClick = GetClocksPerClick();
        Unlocked unlocked(lock);
        clock_.SetClocksPerClick(clocksPerClick, tick);
    }
}

void HowToPlayWithMidiClock::SetHighSpeed() {
    HowToPlay::SetHighSpeed();
    clock_.SetClockTime(GetClockTime(), 0);
}

void HowToPlayWithMidiClock::GetCaesuraResumeParams(unsigned int tick, double* clockTime, int* clocksPerClick) {
    // The first beat at or after the tick.
    const auto& beats = BarsBeats();
    // With beats at 0, 480 and 960, tick 480 resumes at 480 and tick 481 at 960. The bisection
    // needs the beats in ascending time.
    const auto resume = std::lower_bound(beats.begin(), beats.end(), tick,
                                         [](const TL::BarsBeats& entry, uint32_t t) { return entry.abs_time() < t; });
    if (resume == beats.end()) throw std::out_of_range("HowToPlayWithMidiClock exceeded the limits of the beat map.");
    const uint32_t at = resume->abs_time();

    if (clockTime != nullptr) {
        // Looked up at the beat, not at the tick passed in, so a tempo change between the two
        // already counts.
        const TL::Tempo& tempo = Tempos()[EntryInForce(Tempos(), 0, at)];
        // Stays 1.0 unless an edit covers the beat. With 0.02 seconds per clock, an operator scale
        // of 1.0 and an edit of 1.25, the clock time is 0.02 / 1.25 = 0.016, provided the limit
        // lets 1.25 through.
        double factor = 1.0;
        if (HasTempoScales()) {
            const CL::TempoScale& edit = TempoScales()[EntryInForce(TempoScales(), 0, at)];
            if (edit.bounded(at)) factor = static_cast<double>(edit.float_value());
        }
        *clockTime =
            tempo.seconds_per_clock() / LimitTempoScaleToAllowedRange(GetUserControls().GetTempoScale() * factor);
    }
    if (clocksPerClick != nullptr) {
        const TL::Meter& meter = Meters()[EntryInForce(Meters(), 0, at)];
        // Stays null when no click entry covers the beat, which leaves the meter alone to decide.
        const CL::Click* click = nullptr;
        if (HasClicks()) {
            const CL::Click& candidate = Clicks()[EntryInForce(Clicks(), 0, at)];
            if (candidate.bounded(at)) click = &candidate;
        }
        *clocksPerClick = ClocksPerClickOf(meter, click);
    }
}
