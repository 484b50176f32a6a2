/*
 * Tracks which keys and controllers a voice track holds and works out the messages that strike,
 * release or zero them. The plain AddEvent only records; the one taking a transposition also
 * computes the outgoing message and remembers, per written key, the key a note sounded on.
 * GetRelease reads that memory, so a note off finds its note after the transposition has changed.
 * The held notes and switches stay keyed by the written key throughout. The filter and inverse
 * methods compare two states by key without changing either.
 */
#include "midi/Sources/buffers/persistent_midi.h"

#include <iomanip>

#include "kit/midi_note_name.h"

namespace {

constexpr unsigned char kNoteOff = 0x80;
constexpr unsigned char kNoteOn = 0x90;
constexpr unsigned char kControlChange = 0xB0;
constexpr unsigned char kProgramChange = 0xC0;
constexpr unsigned char kPitchBend = 0xE0;

// The default (255, 255) also puts keys 0 to 127 outside the range, so their note-ons are filed as
// switches.
bool IsTransposable(PersistentMIDI::Range range) { return !(range.first == 255 && range.second == 255); }

}  // namespace

PersistentMIDI::PersistentMIDI() = default;

PersistentMIDI::PersistentMIDI(Range range) { SetRange(range); }

// Keys already held stay in the map they were filed in; the new range counts from the next call.
void PersistentMIDI::SetRange(Range range) {
    rangeLow_ = range.first;
    rangeHigh_ = range.second;
    transposable_ = IsTransposable(range);
}

void PersistentMIDI::AddEvent(const zarn_midi::VoiceEvent& event) {
    const unsigned char key = event.GetData1();
    switch (event.GetStatusType()) {
        case kNoteOff:
            // Cleared from both maps without a range test, so a key filed under an earlier range
            // goes too.
            switches_.erase(key);
            notes_.erase(key);
            soundingKeys_.erase(key);
            break;
        case kNoteOn:
            if (InRange_(key)) {
                notes_[key] = event;
            } else {
                switches_[key] = event;
            }
            break;
        case kControlChange:
            controllers_[key] = event;
            break;
        case kProgramChange:
            programChange_ = event;
            hasProgramChange_ = true;
            break;
        case kPitchBend:
            pitchBend_ = event;
            hasPitchBend_ = true;
            break;
        default:
            break;
    }
}

zarn_midi::VoiceEvent PersistentMIDI::AddEvent(const zarn_midi::VoiceEvent& event, signed char transposition) {
    const unsigned char key = event.GetData1();
    const unsigned char type = event.GetStatusType();
    const bool release = type == kNoteOff || (type == kNoteOn && event.GetData2() == 0);
    zarn_midi::VoiceEvent out = event;
    if (release) {
        // Must run before the event is recorded: a note off erases the switch and sounding-key
        // entries that GetRelease looks up.
        out = GetRelease(event, transposition);
    } else if (type == kNoteOn && InRange_(key)) {
        out = GetTransposedEvent(event, transposition);
    }
    AddEvent(event);
    // Filed under the written key: with range 36-60 and +5, key 58 goes out as 51, and its release
    // goes to 51 even if the transposition is 0 by then.
    if (type == kNoteOn && !release && InRange_(key)) soundingKeys_[key] = out.GetData1();
    else if (release) soundingKeys_.erase(key);
    return out;
}

void PersistentMIDI::HeldNotesStruckAt(signed char transposition) {
    // Rebuilt from notes_, so entries for keys no longer held vanish. Switches need none, as they
    // sound as written.
    soundingKeys_.clear();
    for (const auto& [key, note] : notes_) soundingKeys_[key] = GetTransposedNote(key, transposition);
}

zarn_midi::VoiceEvent PersistentMIDI::StrikeHeldNote(const zarn_midi::VoiceEvent& note, signed char transposition) {
    const zarn_midi::VoiceEvent struck = GetTransposedEvent(note, transposition);
    soundingKeys_[note.GetData1()] = struck.GetData1();
    return struck;
}

zarn_midi::VoiceEvent PersistentMIDI::GetRelease(const zarn_midi::VoiceEvent& off, signed char transposition) const {
    const unsigned char key = off.GetData1();
    zarn_midi::VoiceEvent release = off;
    // A held switch keeps its own key even if the range has since grown to include it.
    if (switches_.contains(key) || !InRange_(key)) return release;
    const auto sounding = soundingKeys_.find(key);
    release.SetData1(sounding != soundingKeys_.end() ? sounding->second : GetTransposedNote(key, transposition));
    return release;
}

bool PersistentMIDI::InRange_(unsigned char key) const { return rangeLow_ <= key && key <= rangeHigh_; }

zarn_midi::VoiceEvent PersistentMIDI::GetTransposedEvent(const zarn_midi::VoiceEvent& event,
                                                         signed char transposition) const {
    zarn_midi::VoiceEvent transposed = event;
    transposed.SetData1(GetTransposedNote(event.GetData1(), transposition));
    return transposed;
}

unsigned char PersistentMIDI::GetTransposedNote(unsigned char note, signed char transposition) const {
    if (!transposable_ || transposition == 0) return note;
    // In int: in a byte, 127 + 13 and 2 - 5 wrap to 140 and 253 and leave the
    // fold with data bytes of 0x80 and above, which a receiver reads as status.
    int result = note + transposition;
    // One octave at most here: in range 36-60, 63 becomes 51 and 33 becomes 45, but 88 becomes 76
    // and stays above the range.
    if (result < rangeLow_) {
        result += 12;
    } else if (result > rangeHigh_) {
        result -= 12;
    }
    while (result < 0) result += 12;
    while (result > 127) result -= 12;
    // Within 0-127 by now, so the cast loses nothing: with a range up to 127, 120 + 20 gives 140,
    // then 128, then 116.
    return static_cast<unsigned char>(result);
}

PersistentMIDI::EventMap PersistentMIDI::Filter_(const EventMap& mine, const EventMap& other) {
    EventMap filtered;
    for (const auto& [key, event] : other) {
        if (mine.contains(key)) filtered.emplace(key, event);
    }
    return filtered;
}

PersistentMIDI::EventMap PersistentMIDI::FilterNotes(const EventMap& other) const { return Filter_(notes_, other); }
PersistentMIDI::EventMap PersistentMIDI::FilterSwitches(const EventMap& other) const {
    return Filter_(switches_, other);
}
PersistentMIDI::EventMap PersistentMIDI::FilterCCs(const EventMap& other) const { return Filter_(controllers_, other); }

PersistentMIDI::EventMap PersistentMIDI::GetInverse_(const EventMap& source, const EventMap& other) {
    EventMap inverse;
    for (const auto& [key, noteOn] : source) {
        // A key in both states is left alone: source {60, 64} against other {64} gives an off for
        // 60 only. It carries the written key, which GetRelease maps to the sounding one.
        if (other.contains(key)) continue;
        inverse.emplace(key, zarn_midi::VoiceEvent(noteOn.GetAbsTime(), kNoteOff, noteOn.GetChannel(), key,
                                                   noteOn.GetData2()));
    }
    return inverse;
}

PersistentMIDI::EventMap PersistentMIDI::GetInverseNotes(const EventMap& other) const {
    return GetInverse_(notes_, other);
}
PersistentMIDI::EventMap PersistentMIDI::GetInverseSwitches(const EventMap& other) const {
    return GetInverse_(switches_, other);
}

PersistentMIDI::EventMap PersistentMIDI::GetInverseCCs(const EventMap& other) const {
    EventMap inverse;
    for (const auto& [controller, event] : controllers_) {
        if (other.contains(controller)) continue;
        zarn_midi::VoiceEvent off = event;
        off.SetData2(0);
        inverse.emplace(controller, off);
    }
    return inverse;
}

void PersistentMIDI::PrintYourself() const {
    kit::CoutBuffer out;
    PrintYourself(out);
}

void PersistentMIDI::PrintYourself(kit::CoutBuffer& out) const {
    out << "PersistentMidi" << kit::endl;
    out << "  Notes:" << kit::endl;
    for (const auto& [key, event] : notes_) {
        out << "    " << std::left << std::setw(8) << kit::midi::GetNoteName(key) << event << kit::endl;
    }
    out << "  Switches:" << kit::endl;
    for (const auto& [key, event] : switches_) {
        out << "    " << std::left << std::setw(8) << kit::midi::GetNoteName(key) << event << kit::endl;
    }
    out << "  CCs:" << kit::endl;
    for (const auto& [controller, event] : controllers_) {
        // Cast to int, since an unsigned char prints as a character: 64 would show as @.
        out << "    " << std::left << std::setw(8) << static_cast<int>(controller) << event << kit::endl;
    }
    out << kit::endl;
}
