// The MIDI state a track builds up: what is held, what is sent for it under a
// transposition, and the messages that silence or restore it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <vector>

#include "kit/midi_note_name.h"
#include "midi/Sources/buffers/persistent_midi.h"
#include "midi/tests/midi_buffers/buffers_fixture.h"

using buffers_test::Event;
using Range = PersistentMIDI::Range;

namespace {

// Reduces a map to its keys, so that a case can list the held keys without spelling out the stored
// events.
std::set<unsigned char> Keys(const PersistentMIDI::EventMap& map) {
    std::set<unsigned char> keys;
    for (const auto& [key, event] : map) keys.insert(key);
    return keys;
}

// One event applied to a prepared state: what is held before, the event with its transposition,
// what must go out, and the keys held afterwards. Notes and switches are listed by the key as
// played, not by the key sent.
struct StateCase {
    const char* name;
    Range range;
    std::vector<zarn_midi::VoiceEvent> before;
    zarn_midi::VoiceEvent event;
    signed char transposition;
    zarn_midi::VoiceEvent sent;
    std::set<unsigned char> notes;
    // Held keys outside the range. They go out untransposed, because they select something on the
    // receiver instead of sounding a pitch.
    std::set<unsigned char> switches;
};

class TrackState : public ::testing::TestWithParam<StateCase> {};

TEST_P(TrackState, RecordsTheEventAndSendsItTransposedWhereItIsANote) {
    const StateCase& c = GetParam();
    PersistentMIDI state(c.range);
    // These events are added without a transposition. A later release then follows the
    // transposition it is given itself: 60 held this way and released under 5 goes out on 65.
    for (const auto& event : c.before) state.AddEvent(event);

    // AddEvent does two jobs in one call: it updates the held state and returns the event to send,
    // so the two cannot drift apart.
    EXPECT_EQ(state.AddEvent(c.event, c.transposition), c.sent);
    EXPECT_EQ(Keys(state.GetNotes()), c.notes);
    EXPECT_EQ(Keys(state.GetSwitches()), c.switches);
}

// The upper limit belongs to the range: key 127 is stored as a note here, not as a switch.
const Range kFull{0, 127};
// No MIDI key reaches 255, so every note of such a track falls outside the range and is held as a
// switch, which turns transposition off.
const Range kNone{255, 255};
const Range kStrings{36, 96};

// Transposed notes that leave the range are folded back by octaves: 125 + 5 = 130 becomes 118, 127
// + 13 = 140 becomes 128 and then 116, and 2 - 5 = -3 becomes 9. Controllers and aftertouch pass
// unchanged whatever the transposition.
INSTANTIATE_TEST_SUITE_P(
    Cases, TrackState,
    ::testing::Values(
        StateCase{"KeyBelowTheRangeIsASwitchSentUnchanged", kStrings, {}, Event(0x90, 24, 100), 2,
                  Event(0x90, 24, 100), {}, {24}},
        // Its note-on went out untransposed: so does its release.
        StateCase{"SwitchNoteOffGoesOutOnItsOwnKey", kStrings, {Event(0x90, 24, 100)}, Event(0x80, 24, 0), 2,
                  Event(0x80, 24, 0), {}, {}},
        // A note off of a key not held: where its note-on would have gone.
        StateCase{"StrayNoteOffIsTransposed", kStrings, {}, Event(0x80, 60, 0), 2, Event(0x80, 62, 0), {}, {}},
        StateCase{"StrayNoteOffOutsideTheRangeIsNot", kStrings, {}, Event(0x80, 24, 0), 2, Event(0x80, 24, 0), {},
                  {}},
        StateCase{"InRangeNoteIsStoredUntransposed", kStrings, {}, Event(0x93, 60, 90), -3, Event(0x93, 57, 90),
                  {60}, {}},
        StateCase{"AboveTheFullRangeFoldsDown", kFull, {}, Event(0x90, 125, 1), 5, Event(0x90, 118, 1), {125}, {}},
        StateCase{"ThirteenAbove127FoldsTwice", kFull, {}, Event(0x90, 127, 1), 13, Event(0x90, 116, 1), {127}, {}},
        StateCase{"BelowZeroFoldsUp", kFull, {}, Event(0x90, 2, 1), -5, Event(0x90, 9, 1), {2}, {}},
        StateCase{"NoteOffOfAHeldNoteIsTransposed", kFull, {Event(0x90, 60, 1)}, Event(0x80, 60, 0), 5,
                  Event(0x80, 65, 0), {}, {}},
        StateCase{"UntransposableTrackHoldsOnlySwitches", kNone, {}, Event(0x90, 60, 1), 5, Event(0x90, 60, 1), {},
                  {60}},
        StateCase{"UntransposableNoteOffIsUnchanged", kNone, {Event(0x90, 60, 1)}, Event(0x80, 60, 0), 5,
                  Event(0x80, 60, 0), {}, {}},
        StateCase{"VelocityZeroNoteOnIsHeld", kFull, {}, Event(0x90, 60, 0), 0, Event(0x90, 60, 0), {60}, {}},
        StateCase{"ControlChangeIsNotTransposed", kFull, {}, Event(0xB0, 64, 127), 7, Event(0xB0, 64, 127), {}, {}},
        StateCase{"AftertouchIsSentUnchanged", kFull, {Event(0x90, 60, 1)}, Event(0xA0, 60, 50), 7,
                  Event(0xA0, 60, 50), {60}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Messages handed to the state one after the other, each under the
// transposition then in force, and what goes out for each.
struct Step {
    // The event as the track holds it, on its own key. The field sent has the key that must reach
    // the receiver.
    zarn_midi::VoiceEvent event;
    signed char transposition;
    zarn_midi::VoiceEvent sent;
};

struct ReleaseCase {
    const char* name;
    Range range;
    std::vector<Step> steps;
};

class ReleaseKey : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(ReleaseKey, AReleaseGoesOutOnTheKeyItsNoteOnWentOutOn) {
    PersistentMIDI state(GetParam().range);
    // One state runs through all steps, so a release is checked against what the earlier note-on
    // of the same case left behind.
    for (const Step& step : GetParam().steps) EXPECT_EQ(state.AddEvent(step.event, step.transposition), step.sent);
}

// Narrow enough that small transpositions leave it: 70 + 5 = 75 is above 72 and folds down to 63.
const Range kVoice{48, 72};

// In NoteThroughAChange, 60 is struck under 2 and sounds on 62. Working out its release from the
// new transposition 5 would give 65 and leave 62 sounding, so the state has to remember the key
// that was sent. A note-on with velocity 0 counts as a release here too.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReleaseKey,
    ::testing::Values(
        // 30 is below the range: a key switch, struck and released untransposed
        // (not on 47, 30 + 5 folded up, which would leave 30 on).
        ReleaseCase{"SwitchUnderATransposition", kVoice,
                    {{Event(0x90, 30, 100), 5, Event(0x90, 30, 100)}, {Event(0x80, 30, 0), 5, Event(0x80, 30, 0)}}},
        ReleaseCase{"SwitchThroughAChange", kVoice,
                    {{Event(0x90, 30, 100), 0, Event(0x90, 30, 100)}, {Event(0x80, 30, 0), 5, Event(0x80, 30, 0)}}},
        ReleaseCase{"NoteThroughAChange", kVoice,
                    {{Event(0x90, 60, 100), 2, Event(0x90, 62, 100)}, {Event(0x80, 60, 0), 5, Event(0x80, 62, 0)}}},
        ReleaseCase{"NoteBackToNone", kVoice,
                    {{Event(0x90, 70, 100), 5, Event(0x90, 63, 100)}, {Event(0x80, 70, 0), 0, Event(0x80, 63, 0)}}},
        ReleaseCase{"VelocityZeroRelease", kVoice,
                    {{Event(0x90, 60, 100), -3, Event(0x90, 57, 100)}, {Event(0x90, 60, 0), 0, Event(0x90, 57, 0)}}},
        // A second note on the key after the first was released: its own key.
        ReleaseCase{"KeyStruckAgain", kVoice,
                    {{Event(0x90, 60, 100), 2, Event(0x90, 62, 100)},
                     {Event(0x80, 60, 0), 2, Event(0x80, 62, 0)},
                     {Event(0x90, 60, 100), 4, Event(0x90, 64, 100)},
                     {Event(0x80, 60, 0), 0, Event(0x80, 64, 0)}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Held notes struck again under another transposition (a restore, a chase,
// a transposition change) are released there.
TEST(PersistentMIDI, HeldNotesStruckAgainAreReleasedWhereTheyWereStruck) {
    PersistentMIDI state(kVoice);
    EXPECT_EQ(state.AddEvent(Event(0x90, 60, 100), 0), Event(0x90, 60, 100));
    // Moves the remembered key of each held note to where it sounds now: 60 was sent on 60 and is
    // from here on released on 65.
    state.HeldNotesStruckAt(5);
    // GetRelease only asks for the key and leaves the note held, which is why AddEvent on the next
    // line still gets the same answer.
    EXPECT_EQ(state.GetRelease(Event(0x80, 60, 0), 0), Event(0x80, 65, 0));
    EXPECT_EQ(state.AddEvent(Event(0x80, 60, 0), 0), Event(0x80, 65, 0));
}

TEST(PersistentMIDI, TransposedNotesAreAlwaysMidiKeys) {
    // Besides the usual ranges there are two that end inside the keyboard and one whose upper
    // limit, 200, is no MIDI key. The result may not pass 127 even there.
    for (const Range& range : {kFull, kStrings, Range{0, 60}, Range{100, 127}, Range{0, 200}}) {
        PersistentMIDI state(range);
        for (int note = 0; note < 128; ++note) {
            // Four octaves each way force several folds in a row. ASSERT stops at the first bad
            // pair, where EXPECT could report up to 62080 of them.
            for (int t = -48; t <= 48; ++t) {
                const int result = state.GetTransposedNote(static_cast<unsigned char>(note), static_cast<signed char>(t));
                ASSERT_LE(result, 127) << int{range.first} << "-" << int{range.second} << " " << note << " " << t;
                // Folding may move a note by whole octaves only, so the pitch class survives: for
                // 125 + 5 sent as 118 the difference is -12. The remainder is 0 for negative
                // multiples as well.
                ASSERT_EQ((result - note - t) % 12, 0) << note << " " << t;
            }
        }
    }
}

TEST(PersistentMIDI, ANoteOffErasesTheKeyFromNotesAndSwitches) {
    PersistentMIDI state(kStrings);
    state.AddEvent(Event(0x90, 30, 100));  // a switch
    // Changing the range does not sort held keys anew. The switch on 30 stays a switch, and the
    // next note-on of the same key is stored as a note, so both maps hold it.
    state.SetRange(kFull);
    state.AddEvent(Event(0x90, 30, 90));  // now a note
    ASSERT_EQ(Keys(state.GetNotes()), std::set<unsigned char>{30});
    ASSERT_EQ(Keys(state.GetSwitches()), std::set<unsigned char>{30});

    // The note-off is on channel 1 while the note-ons were on channel 0. The maps are keyed by key
    // alone, so it still clears both entries, and a key left in either would be silenced or
    // restored later for nothing.
    state.AddEvent(Event(0x81, 30, 0));
    EXPECT_TRUE(state.GetNotes().empty());
    EXPECT_TRUE(state.GetSwitches().empty());
}

TEST(PersistentMIDI, KeepsTheLastControllerProgramAndPitchBend) {
    PersistentMIDI state;
    // Without a range given, a track is not transposable: this has to be switched on by setting
    // one.
    EXPECT_FALSE(state.GetIsTransposable());
    EXPECT_FALSE(state.HasProgramChange());
    EXPECT_FALSE(state.GetHasPitchBend());

    state.AddEvent(Event(0xB2, 7, 100, 10));
    state.AddEvent(Event(0xB2, 7, 80, 20));
    state.AddEvent(Event(0xC2, 5, 0, 30));
    state.AddEvent(Event(0xE2, 0, 70, 40));
    // Controllers are keyed by number and the later value replaces the earlier, so a restore sends
    // 80 and not the whole history.
    EXPECT_EQ(state.GetCCs().at(7), Event(0xB2, 7, 80, 20));
    EXPECT_TRUE(state.HasProgramChange());
    EXPECT_EQ(state.GetProgramChange(), Event(0xC2, 5, 0, 30));
    EXPECT_TRUE(state.GetHasPitchBend());
    EXPECT_EQ(state.GetPitchBend(), Event(0xE2, 0, 70, 40));
    state.SetHasPitchBend(false);
    EXPECT_FALSE(state.GetHasPitchBend());
}

TEST(PersistentMIDI, InverseCCsResetOnlyTheControllersTheOtherStateLacks) {
    PersistentMIDI state(kFull);
    state.AddEvent(Event(0xB4, 7, 100, 10));
    state.AddEvent(Event(0xB4, 64, 127, 20));
    const PersistentMIDI::EventMap other{{7, Event(0xB4, 7, 90)}};

    // Matching goes by controller number, not by value: 7 is left alone although the values are
    // 100 and 90. Controller 64 is missing from the other state and comes back with value 0, its
    // channel kept.
    EXPECT_EQ(state.GetInverseCCs(other), (PersistentMIDI::EventMap{{64, Event(0xB4, 64, 0, 20)}}));
    // The filter returns the entry of its argument, value 90, not the 100 held in the state.
    EXPECT_EQ(state.FilterCCs(other), other);
}

TEST(PersistentMIDI, InverseNotesAndSwitchesAreNoteOffsWithTheNoteOnsVelocity) {
    PersistentMIDI state(kStrings);
    state.AddEvent(Event(0x93, 60, 100, 480));
    state.AddEvent(Event(0x93, 64, 90, 960));
    state.AddEvent(Event(0x95, 24, 70, 0));  // a switch

    // The inverse turns 0x93 into 0x83: the channel and the note-on's velocity are kept, and only
    // the message type changes.
    EXPECT_EQ(state.GetInverseNotes({}),
              (PersistentMIDI::EventMap{{60, Event(0x83, 60, 100, 480)}, {64, Event(0x83, 64, 90, 960)}}));
    // Key 64 is in the argument, so it goes on sounding and gets no note-off, whatever its
    // velocity or channel there.
    EXPECT_EQ(state.GetInverseNotes({{64, Event(0x90, 64, 1)}}),
              (PersistentMIDI::EventMap{{60, Event(0x83, 60, 100, 480)}}));
    EXPECT_EQ(state.GetInverseSwitches({}), (PersistentMIDI::EventMap{{24, Event(0x85, 24, 70, 0)}}));

    // One key the state holds as a switch, one it holds as a note, and 61, which it does not hold
    // and both filters must drop.
    const PersistentMIDI::EventMap other{{24, Event(0x90, 24, 5)}, {60, Event(0x90, 60, 6)}, {61, Event(0x90, 61, 7)}};
    EXPECT_EQ(state.FilterNotes(other), (PersistentMIDI::EventMap{{60, Event(0x90, 60, 6)}}));
    EXPECT_EQ(state.FilterSwitches(other), (PersistentMIDI::EventMap{{24, Event(0x90, 24, 5)}}));
}

TEST(PersistentMIDI, CopiesAreIndependent) {
    PersistentMIDI state(kFull);
    state.AddEvent(Event(0x90, 60, 1));
    PersistentMIDI copy = state;
    copy.AddEvent(Event(0x80, 60, 0));
    // The note-off went to the copy alone, so a copied state can be played forward without
    // disturbing the original.
    EXPECT_EQ(Keys(state.GetNotes()), std::set<unsigned char>{60});
    EXPECT_TRUE(copy.GetNotes().empty());
    EXPECT_EQ(copy.GetRange(), kFull);
}

TEST(PersistentMIDI, PrintsNotesSwitchesAndControllers) {
    PersistentMIDI state(kStrings);
    state.AddEvent(Event(0x90, 60, 100, 480));
    state.AddEvent(Event(0x90, 25, 70, 0));
    state.AddEvent(Event(0xB0, 7, 90, 10));
    std::ostringstream text;
    {
        // The output buffer lives only inside this block and is gone before the text is read
        // below.
        kit::CoutBuffer out(text);
        state.PrintYourself(out);
    }
    // The events are printed by their own operator, so the comparison fixes the layout of the list
    // and not the format of an event.
    std::ostringstream n, s, c;
    n << Event(0x90, 60, 100, 480);
    s << Event(0x90, 25, 70, 0);
    c << Event(0xB0, 7, 90, 10);
    // Notes and switches are labelled by note name, 25 being C#1, while controllers keep their
    // number. Each label fills eight columns.
    EXPECT_EQ(text.str(), "PersistentMidi\n  Notes:\n    C4      " + n.str() + "\n  Switches:\n    C#1     " + s.str() +
                              "\n  CCs:\n    7       " + c.str() + "\n\n");
}

struct NameCase {
    unsigned char key;
    const char* name;
};

class NoteName : public ::testing::TestWithParam<NameCase> {};

TEST_P(NoteName, NamesThePitchClassAndOctaveWithMiddleCAsC4) {
    // The octave is the key divided by 12, less 1: 60 gives 5 - 1 = 4, and 0 gives -1. A value
    // above 127 has no name and is printed as a number, so a damaged key can still be logged.
    EXPECT_EQ(kit::midi::GetNoteName(GetParam().key), GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Keys, NoteName,
                         ::testing::Values(NameCase{60, "C4"}, NameCase{61, "C#4"}, NameCase{0, "C-1"},
                                           NameCase{127, "G9"}, NameCase{69, "A4"}, NameCase{200, "key 200"}));

}  // namespace
