#pragma once
// Texts that describe the MIDI output devices and MIDI error codes, for
// error messages and logs.
#include <string>

#include "midi/Sources/platform/backend.h"
#include "zarn_midi_export.h"

// Every output device's information, or a line saying there is none.
ZARN_MIDI_API std::string CreateMidiDeviceSummary();
ZARN_MIDI_API std::string GetMidiOutDeviceInformation(unsigned int device);
ZARN_MIDI_API std::string GetMidiOutDevCapsAsString(const midi_platform::OutputDeviceCaps& caps);
ZARN_MIDI_API std::string GetProductName(const midi_platform::OutputDeviceCaps& caps);
ZARN_MIDI_API std::string GetTechnologyAsString(const midi_platform::OutputDeviceCaps& caps);
// The platform's text for one of its error codes.
ZARN_MIDI_API std::string GetMidiOutErrorText(unsigned int code);
// The multimedia result codes (1-21, 64-71) by name and meaning.
ZARN_MIDI_API std::string GetMidiErrorAsString(unsigned int code);
