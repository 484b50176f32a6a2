#pragma once
// The MIDI endpoints a user may choose, without the system's own ports, and
// the look-ups between port indexes and unique ids.
#include <string>
#include <vector>

#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiEndPoint {
public:
    MidiEndPoint();
    MidiEndPoint(int index, std::string name);

    int GetSourceIndex() const { return index_; }
    std::string GetSourceName() const { return name_; }

    bool operator==(const MidiEndPoint&) const = default;

private:
    int index_ = 0;
    std::string name_;
};

// Input ports (output ports), each {device index, name}, leaving out ports
// whose names begin with "ZARN" or "IAC Driver ZARN".
ZARN_MIDI_API std::vector<MidiEndPoint> GetNonZarnMidiSources();
ZARN_MIDI_API std::vector<MidiEndPoint> GetNonZarnMidiDestinations();
ZARN_MIDI_API bool IsValidNonZarnSourceIndex(int index);
ZARN_MIDI_API bool IsValidNonZarnDestinationIndex(int index);
// Every input port's name, none left out.
ZARN_MIDI_API std::vector<std::string> GetMidiInputPortNames();
// Unknown ids and indexes give 0 after a line to standard error.
ZARN_MIDI_API unsigned char GetIndexFromUniqueId(int uniqueId);
ZARN_MIDI_API int GetUniqueIdFromIndex(unsigned char index);
