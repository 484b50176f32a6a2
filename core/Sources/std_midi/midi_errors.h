#pragma once
// Errors of the Standard MIDI File reader. They derive from the standard
// exception classes directly, not from the core library's own root.
#include <stdexcept>
#include <string>

#include "zarn_core_export.h"

#define ZARN_STD_MIDI_ERROR(Name, Base)            \
    class ZARN_CORE_API Name : public Base {       \
    public:                                        \
        explicit Name(const std::string& message); \
        ~Name() override;                          \
    }

namespace std_midi {

// A variable-length quantity of more than four bytes.
ZARN_STD_MIDI_ERROR(StdMIDIError, std::runtime_error);
// A track chunk that cannot be read.
ZARN_STD_MIDI_ERROR(MIDITrackError, std::runtime_error);
// A byte that starts no event, or a data byte without running status.
ZARN_STD_MIDI_ERROR(UnknownStatusByte, MIDITrackError);
// A chunk that is not "MTrk"; the file reader skips it with a warning.
ZARN_STD_MIDI_ERROR(UnrecognizedTrackID, MIDITrackError);
// The file as a whole: header, division, track count, a missing track name.
ZARN_STD_MIDI_ERROR(MIDIFileError, std::runtime_error);
// A meta event of an unknown type or too short for its kind.
ZARN_STD_MIDI_ERROR(MetaMessageError, std::runtime_error);

}  // namespace std_midi

#undef ZARN_STD_MIDI_ERROR
