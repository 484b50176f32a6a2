#pragma once
// Where a MIDI clock stands and how fast it goes: tick, clock number within
// the click, ticks per clock, clocks per click and clock time (seconds per
// MIDI clock). The same type carries a partial change: only the values whose
// flag is set are meaningful, and assigning copies just those.
#include <cstdint>
#include <mutex>

#include "zarn_midi_export.h"

class ZARN_MIDI_API ClockState {
public:
    // Nothing set.
    ClockState();
    // Everything set.
    ClockState(uint32_t tickIndex, int clockNumber, uint32_t ticksPerClock, int clocksPerClick, double clockTime);
    ClockState(const ClockState& other);
    // Copies the values set in other, setting their flags here; the others
    // stay as they were. Takes both locks together.
    ClockState& operator=(const ClockState& other);
    ~ClockState();

    uint32_t GetTickIndex() const;
    int GetClockNumber() const;
    uint32_t GetTicksPerClock() const;
    int GetClocksPerClick() const;
    double GetClockTime() const;

    void SetTickIndex(uint32_t tickIndex);
    void SetClockNumber(int clockNumber);
    void SetTicksPerClock(uint32_t ticksPerClock);
    void SetClocksPerClick(int clocksPerClick);
    void SetClockTime(double clockTime);

    bool IsTickIndexSet() const;
    bool IsClockNumberSet() const;
    bool IsTicksPerClockSet() const;
    bool IsClocksPerClickSet() const;
    bool IsClockTimeSet() const;

    // Clicks per minute: 60 / (clocks per click x clock time); 0 while
    // either is 0.
    double GetBeatsPerMinute() const;
    // One MIDI clock on: the clock number counts up and starts again at 0
    // when it reaches clocks per click; the tick moves by ticks per clock.
    void AdvanceClock();

    std::recursive_mutex& GetMutex() const { return mutex_; }

private:
    mutable std::recursive_mutex mutex_;
    uint32_t tickIndex_ = 0;
    int clockNumber_ = 0;
    uint32_t ticksPerClock_ = 0;
    int clocksPerClick_ = 0;
    double clockTime_ = 0.0;
    bool tickIndexSet_ = false;
    bool clockNumberSet_ = false;
    bool ticksPerClockSet_ = false;
    bool clocksPerClickSet_ = false;
    bool clockTimeSet_ = false;
};
