#pragma once
// The MIDI clock of the sequencer, as the audio engine and the position
// tracker see it: where playback stands (tick, ticks per clock, clocks per
// click, clock time in seconds per MIDI clock), arming, starting and
// stopping, and the function the clock calls once per MIDI clock. The
// concrete clocks derive from it.
#include <cstdint>
#include <functional>
#include <mutex>

#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiClock {
public:
    // Receives the beats per minute in force at each clock.
    using MidiClockCallback = std::function<void(double)>;
    using TimerCallback = void (*)(void*);

    MidiClock();
    MidiClock(const MidiClock&) = delete;
    MidiClock& operator=(const MidiClock&) = delete;
    virtual ~MidiClock();

    virtual void SetTicksPerClock(uint32_t ticksPerClock) = 0;
    // Scheduled for the valid-at tick.
    virtual void SetClocksPerClick(int clocksPerClick, uint32_t validAtTick) = 0;
    virtual void SetClockTime(double clockTime, uint32_t validAtTick) = 0;
    virtual void SetTickIndex(uint32_t tick, int clockNumber, uint32_t ticksPerClock, int clocksPerClick,
                              double clockTime, uint32_t validAtTick) = 0;
    virtual void SetCaesura(uint32_t caesuraTick, double clockTime, int clocksPerClick) = 0;
    virtual void ArmPlayback(uint32_t ticksPerClock, int clocksPerClick, double clockTime, uint32_t tick,
                             int clockNumber) = 0;
    virtual void DisarmPlayback() = 0;
    virtual void ContinuousMode() = 0;
    virtual void ConductBeat() = 0;
    virtual void SetDownbeatTimerCallback(TimerCallback callback, void* user) = 0;
    virtual void SetConductorClickTimerCallback(TimerCallback callback, void* user) = 0;
    virtual bool GetPlaybackIsArmed() = 0;

    // Replaced only while the clock is not running: the clock calls it
    // without a lock, so that the clock's lock is never held while the
    // callback reaches the output.
    void SetMidiClockCallback(MidiClockCallback callback);
    // Raises std::bad_function_call when no callback is set.
    void DoMidiClockCallback(double beatsPerMinute);

protected:
    // Guards the state of the derived clocks.
    std::recursive_mutex& GetMutex() { return mutex_; }

private:
    std::recursive_mutex mutex_;
    MidiClockCallback callback_;
};
