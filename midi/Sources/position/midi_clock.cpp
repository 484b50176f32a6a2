/*
 * Stores the per-clock callback and runs it directly on the calling thread, without taking the
 * mutex.
 */
#include "midi/Sources/position/midi_clock.h"

#include <utility>

MidiClock::MidiClock() = default;
MidiClock::~MidiClock() = default;

void MidiClock::SetMidiClockCallback(MidiClockCallback callback) { callback_ = std::move(callback); }

void MidiClock::DoMidiClockCallback(double beatsPerMinute) { callback_(beatsPerMinute); }
