/*
 * Defines the lookup tables that turn status and meta type bytes into names for the text output.
 */
#include "core/Sources/std_midi/status_names.h"

namespace std_midi::sb {

const std::set<uint8_t> voice_status_bytes{0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0};

// One map can serve both vocabularies because meta types stay below 0x80 and status bytes start
// there. Channel messages are listed by kind, so the channel must be masked off before a lookup:
// 0x93 is found as 0x90.
const std::map<uint8_t, std::string> status_names{
    {0x80, "NoteOff"},
    {0x90, "NoteOn"},
    {0xA0, "Aftertouch"},
    {0xB0, "ControlChange"},
    {0xC0, "ProgramChange"},
    {0xD0, "ChannelPressure"},
    {0xE0, "PitchWheel"},
    {0x00, "SequenceNumber"},
    {0x01, "Text"},
    {0x02, "Copyright"},
    {0x03, "TrackName"},
    {0x04, "Instrument"},
    {0x05, "Lyric"},
    {0x06, "Marker"},
    {0x07, "CuePoint"},
    {0x08, "ProgramName"},
    {0x09, "DevicePortName"},
    {0x20, "MIDIChannelPrefix"},
    {0x2F, "EndOfTrack"},
    {0x51, "Tempo"},
    {0x54, "SMPTEOffset"},
    {0x58, "TimeSignature"},
    {0x59, "KeySignature"},
    {0x7F, "ProprietaryEvent"},
    {0xF0, "Sysex"},
    {0xF7, "SysexEscape"},
};

}  // namespace std_midi::sb
