/*
 * Keeps the five clock values together with a flag per value that records whether it was ever
 * given, so one type serves both as a running position and as a partial change. Assignment merges:
 * it goes through the setters for the flagged values, which raise the same flags here. Every
 * accessor takes the object's recursive mutex for its own call, so a caller that needs several
 * values to belong together holds GetMutex() across the calls or takes a copy.
 */
#include "midi/Sources/clocks/clock_state.h"

ClockState::ClockState() = default;

ClockState::ClockState(uint32_t tickIndex, int clockNumber, uint32_t ticksPerClock, int clocksPerClick,
                       double clockTime)
    : tickIndex_(tickIndex),
      clockNumber_(clockNumber),
      ticksPerClock_(ticksPerClock),
      clocksPerClick_(clocksPerClick),
      clockTime_(clockTime),
      tickIndexSet_(true),
      clockNumberSet_(true),
      ticksPerClockSet_(true),
      clocksPerClickSet_(true),
      clockTimeSet_(true) {}

// The members start from their in-class defaults, so a value not set in other is 0 here with its
// flag down. The mutex is not copied.
ClockState::ClockState(const ClockState& other) { *this = other; }

ClockState& ClockState::operator=(const ClockState& other) {
    if (this == &other) return *this;
    // Locks both without deadlock, even when another thread assigns the other way round. The
    // setters below lock mutex_ again, which works only because it is recursive.
    std::scoped_lock lock(mutex_, other.mutex_);
    if (other.tickIndexSet_) SetTickIndex(other.tickIndex_);
    if (other.clockNumberSet_) SetClockNumber(other.clockNumber_);
    if (other.ticksPerClockSet_) SetTicksPerClock(other.ticksPerClock_);
    if (other.clocksPerClickSet_) SetClocksPerClick(other.clocksPerClick_);
    if (other.clockTimeSet_) SetClockTime(other.clockTime_);
    return *this;
}

ClockState::~ClockState() = default;

uint32_t ClockState::GetTickIndex() const {
    std::lock_guard lock(mutex_);
    return tickIndex_;
}

int ClockState::GetClockNumber() const {
    std::lock_guard lock(mutex_);
    return clockNumber_;
}

uint32_t ClockState::GetTicksPerClock() const {
    std::lock_guard lock(mutex_);
    return ticksPerClock_;
}

int ClockState::GetClocksPerClick() const {
    std::lock_guard lock(mutex_);
    return clocksPerClick_;
}

double ClockState::GetClockTime() const {
    std::lock_guard lock(mutex_);
    return clockTime_;
}

void ClockState::SetTickIndex(uint32_t tickIndex) {
    std::lock_guard lock(mutex_);
    tickIndex_ = tickIndex;
    tickIndexSet_ = true;
}

void ClockState::SetClockNumber(int clockNumber) {
    std::lock_guard lock(mutex_);
    clockNumber_ = clockNumber;
    clockNumberSet_ = true;
}

void ClockState::SetTicksPerClock(uint32_t ticksPerClock) {
    std::lock_guard lock(mutex_);
    ticksPerClock_ = ticksPerClock;
    ticksPerClockSet_ = true;
}

void ClockState::SetClocksPerClick(int clocksPerClick) {
    std::lock_guard lock(mutex_);
    clocksPerClick_ = clocksPerClick;
    clocksPerClickSet_ = true;
}

void ClockState::SetClockTime(double clockTime) {
    std::lock_guard lock(mutex_);
    clockTime_ = clockTime;
    clockTimeSet_ = true;
}

// Nothing lowers a flag once it is raised, so a partial change has to be built from a
// default-constructed state.
bool ClockState::IsTickIndexSet() const {
    std::lock_guard lock(mutex_);
    return tickIndexSet_;
}

bool ClockState::IsClockNumberSet() const {
    std::lock_guard lock(mutex_);
    return clockNumberSet_;
}

bool ClockState::IsTicksPerClockSet() const {
    std::lock_guard lock(mutex_);
    return ticksPerClockSet_;
}

bool ClockState::IsClocksPerClickSet() const {
    std::lock_guard lock(mutex_);
    return clocksPerClickSet_;
}

bool ClockState::IsClockTimeSet() const {
    std::lock_guard lock(mutex_);
    return clockTimeSet_;
}

double ClockState::GetBeatsPerMinute() const {
    std::lock_guard lock(mutex_);
    // For example 24 clocks of 0.02 s make a click of 0.48 s, which gives 60 / 0.48 = 125.
    const double secondsPerClick = static_cast<double>(clocksPerClick_) * clockTime_;
    return secondsPerClick > 0.0 ? 60.0 / secondsPerClick : 0.0;  // 0 before the clock has a rate
}

void ClockState::AdvanceClock() {
    std::lock_guard lock(mutex_);
    // ">=" rather than "==": after clocks per click shrinks below the current
    // clock number, the count must still come back to the downbeat.
    if (++clockNumber_ >= clocksPerClick_) clockNumber_ = 0;
    // Unsigned, so it wraps past the 32-bit limit. The set flags are left alone: a tick that was
    // advanced but never set is not passed on by assignment.
    tickIndex_ += ticksPerClock_;
}
