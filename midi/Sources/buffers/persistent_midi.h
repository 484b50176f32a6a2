#pragma once
// The MIDI state one voice track has built up at a point of a song: held
// notes, held switch keys, the last value of every controller, the last
// program change and pitch bend. The streams silence a track and restore it
// at a new position from it, and transpose its notes with an octave fold that
// keeps them inside the track's note range.
//
// Switch keys are note-ons outside the track's note range (keyswitches of a
// sampled instrument); they are kept apart and never transposed.
//
// A note's release goes out on the key its note-on went out on, whatever the
// transposition is by then: otherwise a switch (struck untransposed) or a
// note struck before a transposition change would be released on another key
// and stay on.
#include <map>
#include <utility>

#include "core/Sources/showdata/voice_event.h"
#include "kit/cout_buffer.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API PersistentMIDI {
public:
    // Key (or controller number) -> the event that set it.
    using EventMap = std::map<unsigned char, zarn_midi::VoiceEvent>;
    // Inclusive note range; (255, 255) means the track is not transposed.
    using Range = std::pair<unsigned char, unsigned char>;

    PersistentMIDI();
    explicit PersistentMIDI(Range range);

    void SetRange(Range range);
    Range GetRange() const { return {rangeLow_, rangeHigh_}; }
    bool GetIsTransposable() const { return transposable_; }

    // Records the event: a note off clears its key from notes and switches; a
    // note-on (velocity 0 too) is held as a note inside the range, else as a
    // switch; control changes, program changes and pitch bends are kept as
    // the last of their kind; other types are ignored.
    void AddEvent(const zarn_midi::VoiceEvent& event);
    // Records as above and returns the message to send: in-range note-ons
    // transposed, a release (a note off, or a note-on of velocity 0) on the
    // key its note (or switch) went out on, everything else unchanged. A
    // release of a key not held is transposed as its note-on would be.
    zarn_midi::VoiceEvent AddEvent(const zarn_midi::VoiceEvent& event, signed char transposition);
    // Every held note has just been struck again under this transposition
    // (a restore after a seek, a chase, a transposition change): their
    // releases go there from now on.
    void HeldNotesStruckAt(signed char transposition);
    // The held note `note` struck again under this transposition: the
    // message to send; its release goes there from now on.
    zarn_midi::VoiceEvent StrikeHeldNote(const zarn_midi::VoiceEvent& note, signed char transposition);
    // A note off for a held note (or switch) `off`, on the key that sounds;
    // for a key not held, transposed as its note-on would be.
    zarn_midi::VoiceEvent GetRelease(const zarn_midi::VoiceEvent& off, signed char transposition) const;

    // The event with data1 replaced by GetTransposedNote(data1, transposition).
    zarn_midi::VoiceEvent GetTransposedEvent(const zarn_midi::VoiceEvent& event, signed char transposition) const;
    // note + transposition, folded once by an octave back into the range when
    // it leaves it; then folded by octaves while it lies outside 0-127, so the
    // result is always a MIDI key. Unchanged when the track is not
    // transposable or the transposition is 0.
    unsigned char GetTransposedNote(unsigned char note, signed char transposition) const;

    EventMap& GetNotes() { return notes_; }
    const EventMap& GetNotes() const { return notes_; }
    EventMap& GetSwitches() { return switches_; }
    const EventMap& GetSwitches() const { return switches_; }
    EventMap& GetCCs() { return controllers_; }
    const EventMap& GetCCs() const { return controllers_; }
    const zarn_midi::VoiceEvent& GetProgramChange() const { return programChange_; }
    const zarn_midi::VoiceEvent& GetPitchBend() const { return pitchBend_; }
    bool HasProgramChange() const { return hasProgramChange_; }
    bool GetHasPitchBend() const { return hasPitchBend_; }
    void SetHasPitchBend(bool hasPitchBend) { hasPitchBend_ = hasPitchBend; }

    // The entries of other whose key this state holds as a note (as a switch;
    // as a controller). The values come from other.
    EventMap FilterNotes(const EventMap& other) const;
    EventMap FilterSwitches(const EventMap& other) const;
    EventMap FilterCCs(const EventMap& other) const;

    // A note off (same tick and channel, the note-on's velocity) for every
    // held note (switch) whose key other lacks.
    EventMap GetInverseNotes(const EventMap& other) const;
    EventMap GetInverseSwitches(const EventMap& other) const;
    // The stored control change with value 0 for every controller other lacks.
    EventMap GetInverseCCs(const EventMap& other) const;

    // Writes the held notes, switches and controllers to the console log.
    void PrintYourself() const;
    void PrintYourself(kit::CoutBuffer& out) const;

private:
    bool InRange_(unsigned char key) const;
    static EventMap GetInverse_(const EventMap& source, const EventMap& other);
    static EventMap Filter_(const EventMap& mine, const EventMap& other);

    unsigned char rangeLow_ = 255;
    unsigned char rangeHigh_ = 255;
    bool transposable_ = false;
    EventMap switches_;
    EventMap controllers_;
    EventMap notes_;
    // Written key of a held note -> the key its note-on went out on.
    std::map<unsigned char, unsigned char> soundingKeys_;
    zarn_midi::VoiceEvent programChange_;
    zarn_midi::VoiceEvent pitchBend_;
    bool hasProgramChange_ = false;
    bool hasPitchBend_ = false;
};
