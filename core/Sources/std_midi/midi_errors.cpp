/*
 * Defines the constructors and destructors of the MIDI reader's exception classes; each
 * constructor only hands its message to the base class.
 */
#include "core/Sources/std_midi/midi_errors.h"

#define ZARN_STD_MIDI_ERROR_DEFINE(Name, Base)                \
    Name::Name(const std::string& message) : Base(message) {} \
    Name::~Name() = default;

namespace std_midi {
// Base must repeat the direct base named in the header, or the constructor does not compile.
ZARN_STD_MIDI_ERROR_DEFINE(StdMIDIError, std::runtime_error)
ZARN_STD_MIDI_ERROR_DEFINE(MIDITrackError, std::runtime_error)
ZARN_STD_MIDI_ERROR_DEFINE(UnknownStatusByte, MIDITrackError)
ZARN_STD_MIDI_ERROR_DEFINE(UnrecognizedTrackID, MIDITrackError)
ZARN_STD_MIDI_ERROR_DEFINE(MIDIFileError, std::runtime_error)
ZARN_STD_MIDI_ERROR_DEFINE(MetaMessageError, std::runtime_error)
}  // namespace std_midi
