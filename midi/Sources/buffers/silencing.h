#pragma once
// The two silencing fills the output prepares once and sends when the music
// must stop or after a seek.
#include "midi/Sources/buffers/midi_buffer.h"
#include "zarn_midi_export.h"

// On every port of the buffer, for each channel 0-15 in order: all notes off
// (CC 123) then reset all controllers (CC 121), value 0; then
// DoneAddingEventsToBuffer.
ZARN_MIDI_API void AddAllNotesOff(MidiBuffer& buffer);
// On every port of the buffer, for each channel 0-15: reset all controllers
// (CC 121), value 0; then DoneAddingEventsToBuffer.
ZARN_MIDI_API void AddAllCCsOff(MidiBuffer& buffer);
