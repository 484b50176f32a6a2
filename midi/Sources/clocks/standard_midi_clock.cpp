#include "midi/Sources/clocks/standard_midi_clock.h"

#include <mutex>
#include <stdexcept>

#include "kit/cout_buffer.h"

StandardMidiClock::StandardMidiClock() = default;
StandardMidiClock::~StandardMidiClock() = default;

void StandardMidiClock::SetTicksPerClock(uint32_t ticksPerClock) {
    std::lock_guard lock(GetMutex());
    clockState_.SetTicksPerClock(ticksPerClock);
}

void StandardMidiClock::SetClocksPerClick(int clocksPerClick, uint32_t validAtTick) {
    std::lock_guard lock(GetMutex());
    if (!armed_) {
        deferredClocksPerClick_.emplace_back(clocksPerClick, validAtTick);
        return;
    }
    ClockState change;
    change.SetClocksPerClick(clocksPerClick);
    ScheduleChange("SetClocksPerClick", change, validAtTick);
}

void StandardMidiClock::SetClockTime(double clockTime, uint32_t validAtTick) {
    std::lock_guard lock(GetMutex());
    if (!armed_) {
        deferredClockTimes_.emplace_back(clockTime, validAtTick);
        return;
    }
    ClockState change;
    change.SetClockTime(clockTime);
    ScheduleChange("SetClockTime", change, validAtTick);
}

void StandardMidiClock::SetTickIndex(uint32_t tick, int clockNumber, uint32_t ticksPerClock, int clocksPerClick,
                                     double clockTime, uint32_t validAtTick) {
    std::lock_guard lock(GetMutex());
    if (!armed_) {
        deferredClocksPerClick_.clear();
        deferredClockTimes_.clear();
        return;
    }
    ScheduleChange("SetTickIndex", ClockState(tick, clockNumber, ticksPerClock, clocksPerClick, clockTime),
                   validAtTick);
}

// With the lock held and armed.
void StandardMidiClock::ScheduleChange(const char* what, const ClockState& change, uint32_t validAtTick) {
    const uint32_t tickIndex = clockState_.GetTickIndex();
    // The position tracker reports a change at the tick it advanced to, which
    // is often the clock's own tick: waiting for the clock to reach it again
    // would lose the change.
    if (validAtTick == 0 || validAtTick == tickIndex) {
        clockState_ = change;
        return;
    }
    if (validAtTick < tickIndex) {
        kit::CoutBuffer() << "WARNING: " << what << " ignored. validAt=" << validAtTick << ", tickIndex=" << tickIndex
                          << kit::endl;
        return;
    }
    pendingChanges_[validAtTick] = change;  // merges with a change already there
}

void StandardMidiClock::SetCaesura(uint32_t caesuraTick, double clockTime, int clocksPerClick) {
    std::lock_guard lock(GetMutex());
    const uint32_t tickIndex = clockState_.GetTickIndex();
    if (caesuraTick > tickIndex) {
        caesuraPending_ = true;
        caesuraTick_ = caesuraTick;
        caesuraClockTime_ = clockTime;
        caesuraClocksPerClick_ = clocksPerClick;
    } else {
        kit::CoutBuffer() << "WARNING: Ignored caesura. caesuraTickIndex = " << caesuraTick
                          << ", clockState_.GetTickIndex() = " << tickIndex << kit::endl;
    }
}

void StandardMidiClock::ArmPlayback(uint32_t ticksPerClock, int clocksPerClick, double clockTime, uint32_t tick,
                                    int clockNumber) {
    std::lock_guard lock(GetMutex());
    clockState_ = ClockState(tick, clockNumber, ticksPerClock, clocksPerClick, clockTime);
    pendingChanges_.clear();
    armed_ = true;
    caesuraPending_ = false;
    // Replayed through the setters, now armed: each applies at once, is
    // ignored as passed, or waits for its tick.
    const auto clocksPerClickChanges = std::exchange(deferredClocksPerClick_, {});
    for (const auto& [value, validAt] : clocksPerClickChanges) SetClocksPerClick(value, validAt);
    const auto clockTimeChanges = std::exchange(deferredClockTimes_, {});
    for (const auto& [value, validAt] : clockTimeChanges) SetClockTime(value, validAt);
}

void StandardMidiClock::DisarmPlayback() {
    std::lock_guard lock(GetMutex());
    armed_ = false;
    caesuraPending_ = false;
    pendingChanges_.clear();
    deferredClocksPerClick_.clear();
    deferredClockTimes_.clear();
    ++run_;
}

void StandardMidiClock::ContinuousMode() { StartClock(); }

void StandardMidiClock::ContinuousModeFrom(int64_t firstClockNs) { StartClockAt(firstClockNs); }

void StandardMidiClock::ConductBeat() { throw std::logic_error("Not implemented"); }

void StandardMidiClock::SetDownbeatTimerCallback(TimerCallback, void*) {
    throw std::logic_error("Not implemented.");
}

void StandardMidiClock::SetConductorClickTimerCallback(TimerCallback, void*) {
    throw std::logic_error("Not implemented.");
}

bool StandardMidiClock::GetPlaybackIsArmed() {
    std::lock_guard lock(GetMutex());
    return armed_;
}

ClockState StandardMidiClock::GetClockState() {
    std::lock_guard lock(GetMutex());
    return clockState_;
}

bool StandardMidiClock::GetCaesura(uint32_t* tick, double* clockTime, int* clocksPerClick) {
    std::lock_guard lock(GetMutex());
    if (!caesuraPending_) return false;
    if (tick) *tick = caesuraTick_;
    if (clockTime) *clockTime = caesuraClockTime_;
    if (clocksPerClick) *clocksPerClick = caesuraClocksPerClick_;
    return true;
}

uint64_t StandardMidiClock::GetRunNumber() {
    std::lock_guard lock(GetMutex());
    return run_;
}

bool StandardMidiClock::AdvanceClock() { return AdvanceClockOfRun(nullptr); }

bool StandardMidiClock::AdvanceClock(uint64_t run) { return AdvanceClockOfRun(&run); }

bool StandardMidiClock::AdvanceClockOfRun(const uint64_t* run) {
    double beatsPerMinute = 0.0;
    uint64_t thisRun = 0;
    {
        std::lock_guard lock(GetMutex());
        if (!armed_ || (run != nullptr && *run != run_)) return false;
        thisRun = run_;
        beatsPerMinute = clockState_.GetBeatsPerMinute();
    }
    // Without the lock: the callback takes the engine's and the output's
    // locks and may call the setters.
    DoMidiClockCallback(beatsPerMinute);

    std::lock_guard lock(GetMutex());
    // Disarmed during the callback: the chain ends here rather than one
    // clock later, and a new run cannot inherit it.
    if (!armed_ || thisRun != run_) return false;
    // The clock just played lasts the clock time in force for it, a change
    // made for its own tick during the callback included; a change due at a
    // later tick takes effect from the clock at that tick, whose music is
    // at the new tempo.
    const double playedClockTime = clockState_.GetClockTime();
    clockState_.AdvanceClock();
    const uint32_t reached = clockState_.GetTickIndex();
    // Every change due at or before the tick reached, in tick order: a
    // change between two clocks takes effect at the first clock after it.
    while (!pendingChanges_.empty() && pendingChanges_.begin()->first <= reached) {
        clockState_ = pendingChanges_.begin()->second;
        pendingChanges_.erase(pendingChanges_.begin());
    }
    if (caesuraPending_ && clockState_.GetTickIndex() >= caesuraTick_) {
        caesuraPending_ = false;
        return false;  // stopped in front of the caesura, still armed
    }
    SetClockTimer(playedClockTime);
    return true;
}
