#pragma once
// The position tracker coupled to a MIDI clock: each advance that changes
// the tempo, the tempo scale, the meter or the click subdivision hands the
// new clock time or clocks per click to the clock, so the clock's rate
// follows the music. The clock must outlive the tracker; copies refer to the
// same clock.
#include <cstdint>
#include <mutex>

#include "midi/Sources/position/how_to_play.h"
#include "midi/Sources/position/midi_clock.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API HowToPlayWithMidiClock : public HowToPlay {
public:
    HowToPlayWithMidiClock(UserControls& userControls, MidiClock& clock);
    HowToPlayWithMidiClock(const HowToPlayWithMidiClock& other);
    HowToPlayWithMidiClock(HowToPlayWithMidiClock&& other);
    ~HowToPlayWithMidiClock();

    // The valid-at tick handed to the clock is the tick as given, before it
    // is clamped to the song's end.
    void AdvanceToTickIndex(unsigned int tick) override;
    // The same for a caller that advances under its own mutex: the lock is
    // released only around the clock calls and held again when they return
    // or throw.
    void AdvanceToTickIndexWithLock(unsigned int tick, std::unique_lock<std::mutex>& lock);
    // Also hands the current clock time to the clock, valid at tick 0.
    void SetHighSpeed() override;

    // The clock time and clocks per click at the first beat at or after the
    // tick, where a clock resumes after a caesura. Only the values whose
    // pointer is given are written. Past the last beat: std::out_of_range,
    // nothing written. The position is not changed.
    void GetCaesuraResumeParams(unsigned int tick, double* clockTime, int* clocksPerClick);

private:
    MidiClock& clock_;
};
