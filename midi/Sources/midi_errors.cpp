/*
 * Each constructor passes its message up one base at a time until a standard exception stores it.
 * The classes add no state; what callers depend on is the tree, since a catch clause takes its own
 * class and those derived from it. ZarnMidiError and HowToPlayException head separate trees, and
 * the two song-end errors belong to neither.
 */
#include "midi/Sources/midi_errors.h"

ZarnMidiError::ZarnMidiError(const std::string& message) : std::runtime_error(message) {}
ZarnMidiError::~ZarnMidiError() = default;

MidiImplementationError::MidiImplementationError(const std::string& message) : ZarnMidiError(message) {}
MidiImplementationError::~MidiImplementationError() = default;

// Also matches handlers for MidiImplementationError and ZarnMidiError, so a handler for this class
// must stand before those.
MidiDeviceUnavailable::MidiDeviceUnavailable(const std::string& message) : MidiImplementationError(message) {}
MidiDeviceUnavailable::~MidiDeviceUnavailable() = default;

SforzandoError::SforzandoError(const std::string& message) : MidiImplementationError(message) {}
SforzandoError::~SforzandoError() = default;

// Derives straight from the root, so a handler for MidiImplementationError does not catch it.
InvalidVoiceEvent::InvalidVoiceEvent(const std::string& message) : ZarnMidiError(message) {}
InvalidVoiceEvent::~InvalidVoiceEvent() = default;

MidiPortError::MidiPortError(const std::string& message) : ZarnMidiError(message) {}
MidiPortError::~MidiPortError() = default;

// One handler for this class covers the frame, second, minute, hour, frame rate and quarter-frame
// errors below.
MidiTimeCodeError::MidiTimeCodeError(const std::string& message) : ZarnMidiError(message) {}
MidiTimeCodeError::~MidiTimeCodeError() = default;

InvalidFrameCount::InvalidFrameCount(const std::string& message) : MidiTimeCodeError(message) {}
InvalidFrameCount::~InvalidFrameCount() = default;

InvalidSecondCount::InvalidSecondCount(const std::string& message) : MidiTimeCodeError(message) {}
InvalidSecondCount::~InvalidSecondCount() = default;

InvalidMinuteCount::InvalidMinuteCount(const std::string& message) : MidiTimeCodeError(message) {}
InvalidMinuteCount::~InvalidMinuteCount() = default;

InvalidHourCount::InvalidHourCount(const std::string& message) : MidiTimeCodeError(message) {}
InvalidHourCount::~InvalidHourCount() = default;

MidiTimeCodeFrameRateError::MidiTimeCodeFrameRateError(const std::string& message) : MidiTimeCodeError(message) {}
MidiTimeCodeFrameRateError::~MidiTimeCodeFrameRateError() = default;

QuarterFrameIndexError::QuarterFrameIndexError(const std::string& message) : MidiTimeCodeError(message) {}
QuarterFrameIndexError::~QuarterFrameIndexError() = default;

HowToPlayException::HowToPlayException(const std::string& message) : std::runtime_error(message) {}
HowToPlayException::~HowToPlayException() = default;

HowToPlayErrorNoAdvance::HowToPlayErrorNoAdvance(const std::string& message) : HowToPlayException(message) {}
HowToPlayErrorNoAdvance::~HowToPlayErrorNoAdvance() = default;

// A handler for HowToPlayException misses this one; std::range_error or its base
// std::runtime_error catches it.
HowToPlaySongBegin::HowToPlaySongBegin(const std::string& message) : std::range_error(message) {}
HowToPlaySongBegin::~HowToPlaySongBegin() = default;

HowToPlaySongEnd::HowToPlaySongEnd(const std::string& message) : std::range_error(message) {}
HowToPlaySongEnd::~HowToPlaySongEnd() = default;
