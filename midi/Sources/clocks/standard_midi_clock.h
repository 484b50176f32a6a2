#pragma once
// The platform-free MIDI clock: its state, the changes scheduled for later
// ticks, arming, and the stop at a caesura. Once per MIDI clock the derived
// clock runs AdvanceClock, which calls the per-clock callback with the beats
// per minute in force, moves one clock on, applies the changes that are due
// and asks for the next clock's timer.
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "midi/Sources/clocks/clock_state.h"
#include "midi/Sources/position/midi_clock.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API StandardMidiClock : public MidiClock {
public:
    StandardMidiClock();
    ~StandardMidiClock() override;

    // At once.
    void SetTicksPerClock(uint32_t ticksPerClock) override;
    // Disarmed: kept for the next ArmPlayback. Armed: applied at once when
    // the valid-at tick is 0 or the clock's tick, ignored with a warning
    // when it lies behind the clock, else applied when the clock reaches or
    // passes it.
    void SetClocksPerClick(int clocksPerClick, uint32_t validAtTick) override;
    void SetClockTime(double clockTime, uint32_t validAtTick) override;
    // Like the two above for all five values, except that while disarmed it
    // drops the kept changes instead.
    void SetTickIndex(uint32_t tick, int clockNumber, uint32_t ticksPerClock, int clocksPerClick, double clockTime,
                      uint32_t validAtTick) override;
    // Stops the clock when it reaches or passes the tick, which must lie
    // ahead of it. The two other values are kept for the engine.
    void SetCaesura(uint32_t caesuraTick, double clockTime, int clocksPerClick) override;
    // Sets the whole state, forgets scheduled changes and any caesura, arms,
    // and replays the changes kept while disarmed. Does not start the clock.
    void ArmPlayback(uint32_t ticksPerClock, int clocksPerClick, double clockTime, uint32_t tick,
                     int clockNumber) override;
    // The next timer expiry ends the chain of clocks without a callback.
    void DisarmPlayback() override;
    // Starts the clock: the first clock runs at once, each clock sets the
    // next one's timer. Only while the clock is stopped.
    void ContinuousMode() override;
    // The same, the first clock at firstClockNs of the MIDI library's clock
    // (0: at once): runs that start on two machines at one moment keep in
    // step however late each machine gets round to its start.
    void ContinuousModeFrom(int64_t firstClockNs);
    // std::logic_error: not offered by this clock.
    void ConductBeat() override;
    void SetDownbeatTimerCallback(TimerCallback callback, void* user) override;
    void SetConductorClickTimerCallback(TimerCallback callback, void* user) override;
    bool GetPlaybackIsArmed() override;

    // A copy of where the clock stands.
    ClockState GetClockState();
    // The values stored with the pending caesura, if one is pending.
    bool GetCaesura(uint32_t* tick, double* clockTime, int* clocksPerClick);

protected:
    // Sets the timer of the next clock, seconds (the clock time of the
    // clock just played) after the start of the current one. Called with
    // the clock's lock held.
    virtual void SetClockTimer(double seconds) = 0;
    virtual void StartClock() = 0;
    // A clock without a timeline of its own starts at once.
    virtual void StartClockAt(int64_t /*firstClockNs*/) { StartClock(); }

    // One MIDI clock; false when the chain of clocks ends (disarmed, or the
    // caesura reached). With run, a clock of an earlier run (one that began
    // before the last disarm) ends the chain as a disarmed clock does.
    bool AdvanceClock();
    bool AdvanceClock(uint64_t run);
    // Counts the disarms: timers carry it to recognise a chain that a disarm
    // ended. Read with the clock's lock held to pair it with a decision.
    uint64_t GetRunNumber();

private:
    bool AdvanceClockOfRun(const uint64_t* run);
    void ScheduleChange(const char* what, const ClockState& change, uint32_t validAtTick);

    std::map<uint32_t, ClockState> pendingChanges_;
    bool armed_ = false;
    ClockState clockState_;
    bool caesuraPending_ = false;
    uint32_t caesuraTick_ = 0;
    double caesuraClockTime_ = 0.0;
    int caesuraClocksPerClick_ = 0;
    std::vector<std::pair<int, uint32_t>> deferredClocksPerClick_;
    std::vector<std::pair<double, uint32_t>> deferredClockTimes_;
    uint64_t run_ = 0;
};
