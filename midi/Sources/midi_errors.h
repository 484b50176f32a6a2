#pragma once
// Error families of the MIDI library. Every class is built from its message,
// which what() returns. Exported with out-of-line destructors so the type
// information lives in this library and a catch by type works everywhere.
#include <stdexcept>
#include <string>

#include "zarn_midi_export.h"

// Root of the MIDI library's own errors.
class ZARN_MIDI_API ZarnMidiError : public std::runtime_error {
public:
    explicit ZarnMidiError(const std::string& message);
    ~ZarnMidiError() override;
};

// A platform MIDI call failed.
class ZARN_MIDI_API MidiImplementationError : public ZarnMidiError {
public:
    explicit MidiImplementationError(const std::string& message);
    ~MidiImplementationError() override;
};

class ZARN_MIDI_API MidiDeviceUnavailable : public MidiImplementationError {
public:
    explicit MidiDeviceUnavailable(const std::string& message);
    ~MidiDeviceUnavailable() override;
};

class ZARN_MIDI_API SforzandoError : public MidiImplementationError {
public:
    explicit SforzandoError(const std::string& message);
    ~SforzandoError() override;
};

class ZARN_MIDI_API InvalidVoiceEvent : public ZarnMidiError {
public:
    explicit InvalidVoiceEvent(const std::string& message);
    ~InvalidVoiceEvent() override;
};

// Opening, starting or choosing a MIDI port failed.
class ZARN_MIDI_API MidiPortError : public ZarnMidiError {
public:
    explicit MidiPortError(const std::string& message);
    ~MidiPortError() override;
};

class ZARN_MIDI_API MidiTimeCodeError : public ZarnMidiError {
public:
    explicit MidiTimeCodeError(const std::string& message);
    ~MidiTimeCodeError() override;
};

class ZARN_MIDI_API InvalidFrameCount : public MidiTimeCodeError {
public:
    explicit InvalidFrameCount(const std::string& message);
    ~InvalidFrameCount() override;
};

class ZARN_MIDI_API InvalidSecondCount : public MidiTimeCodeError {
public:
    explicit InvalidSecondCount(const std::string& message);
    ~InvalidSecondCount() override;
};

class ZARN_MIDI_API InvalidMinuteCount : public MidiTimeCodeError {
public:
    explicit InvalidMinuteCount(const std::string& message);
    ~InvalidMinuteCount() override;
};

class ZARN_MIDI_API InvalidHourCount : public MidiTimeCodeError {
public:
    explicit InvalidHourCount(const std::string& message);
    ~InvalidHourCount() override;
};

class ZARN_MIDI_API MidiTimeCodeFrameRateError : public MidiTimeCodeError {
public:
    explicit MidiTimeCodeFrameRateError(const std::string& message);
    ~MidiTimeCodeFrameRateError() override;
};

class ZARN_MIDI_API QuarterFrameIndexError : public MidiTimeCodeError {
public:
    explicit QuarterFrameIndexError(const std::string& message);
    ~QuarterFrameIndexError() override;
};

// Errors of the musical position tracker, outside the ZarnMidiError family.
class ZARN_MIDI_API HowToPlayException : public std::runtime_error {
public:
    explicit HowToPlayException(const std::string& message);
    ~HowToPlayException() override;
};

class ZARN_MIDI_API HowToPlayErrorNoAdvance : public HowToPlayException {
public:
    explicit HowToPlayErrorNoAdvance(const std::string& message);
    ~HowToPlayErrorNoAdvance() override;
};

// The range errors of the position tracker at the ends of a song. The tracker
// class names them as its members SongBegin and SongEnd
// (`using SongBegin = HowToPlaySongBegin;`), so they can live here, apart
// from the tracker.
class ZARN_MIDI_API HowToPlaySongBegin : public std::range_error {
public:
    explicit HowToPlaySongBegin(const std::string& message);
    ~HowToPlaySongBegin() override;
};

class ZARN_MIDI_API HowToPlaySongEnd : public std::range_error {
public:
    explicit HowToPlaySongEnd(const std::string& message);
    ~HowToPlaySongEnd() override;
};
