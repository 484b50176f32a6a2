// MIDI voice messages, voice events and the queries of a voice track:
// slices with transposition, default program, ids, equality and texts.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/showdata/voice_event.h"
#include "core/Sources/showdata/voice_track.h"
#include "core/Sources/std_midi/status_names.h"
#include "core/Sources/std_midi/voice_message.h"

namespace {

using zarn_midi::VoiceEvent;
using zarn_midi::VoiceTrack;

// Gives the text as WriteString streams it, so the expected strings below pin the exact output,
// including hex for the status and decimal for the data bytes.
std::string Text(const std_midi::VoiceMessage& message) {
    std::ostringstream out;
    message.WriteString(out);
    return out.str();
}

// The status byte splits into nibbles: 0x93 gives the kind 0x90 and channel 3.
TEST(VoiceMessage, SplitsStatusAndPrintsItsKindName) {
    const std_midi::VoiceMessage note(0x93, 60, 100);
    EXPECT_EQ(note.GetCode(), 0x90);
    EXPECT_EQ(note.GetChannel(), 3);
    EXPECT_EQ(Text(note), "NoteOn(status=0x93, data1=60, data2=100)");

    // A program change carries one data byte, so the two-argument form leaves data2 at 0 and that
    // zero is still printed.
    const std_midi::VoiceMessage program(0xC0, 5);
    EXPECT_EQ(program.GetData2(), 0);
    // A kind without a name prints an empty one.
    EXPECT_EQ(Text(std_midi::VoiceMessage(0x75, 1, 2)), "(status=0x75, data1=1, data2=2)");
    // The name is that of the high nibble.
    EXPECT_EQ(Text(std_midi::VoiceMessage(0xF8, 1, 2)), "Sysex(status=0xf8, data1=1, data2=2)");
}

// One table keyed by a single byte serves both kinds of names: 0x51 is a meta event type, while
// 0xF0 and 0xE0 are status bytes. Since at() throws on an absent key, a removed name fails the
// test, and the size check catches an added one.
TEST(StatusNames, NameStatusAndMetaBytes) {
    const auto& names = std_midi::sb::status_names;
    EXPECT_EQ(names.at(0xF0), "Sysex");
    EXPECT_EQ(names.at(0xF7), "SysexEscape");
    EXPECT_EQ(names.at(0x51), "Tempo");
    EXPECT_EQ(names.at(0xE0), "PitchWheel");
    EXPECT_FALSE(names.contains(0xF8));
    EXPECT_EQ(names.size(), 26u);
    EXPECT_EQ(std_midi::sb::voice_status_bytes,
              (std::set<uint8_t>{0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xD0, 0xE0}));
}

// The five-argument form takes kind and channel apart and keeps the low nibble of the channel:
// 0x13 becomes 3, and 0x90 with 3 gives 0x93.
TEST(VoiceEvent, KindAndChannelMakeTheStatus) {
    const VoiceEvent event(480, 0x90, uint16_t{0x13}, 60, 100);
    EXPECT_EQ(event.GetStatus(), 0x93);
    EXPECT_EQ(event.GetStatusType(), 0x90);
    EXPECT_EQ(event.GetChannel(), 3);
    std::ostringstream out;
    out << event;
    EXPECT_EQ(out.str(), "480: NoteOn(status=0x93, data1=60, data2=100)");

    VoiceEvent moved = event;
    // The old channel has to be cleared before the new one goes in. 0x2A is cut to 0xA and gives
    // 0x9A; merging it into the old 3 would give 0x9B.
    moved.SetChannel(0x2A);
    EXPECT_EQ(moved.GetStatus(), 0x9A);
}

// Data bytes may reach 0x7F, since 0x80 sets the top bit that marks a status byte. The kind must
// lie in 0x80 to 0xE0, so 0x70 and 0xF0 fail on either side, while the channel nibble in 0xE5 does
// no harm.
TEST(VoiceEvent, ValidOnlyForVoiceKindsWithSevenBitData) {
    struct Case {
        uint8_t status, data1, data2;
        bool valid;
    };
    const Case cases[] = {
        {0x90, 60, 100, true}, {0xE5, 0x7F, 0x7F, true}, {0xF0, 1, 1, false},
        {0x90, 0x80, 1, false}, {0xB0, 1, 0x80, false}, {0x70, 1, 1, false},
    };
    for (const Case& c : cases) {
        // The casts to unsigned make the bytes print as numbers; a uint8_t would be streamed as a
        // character.
        EXPECT_EQ(VoiceEvent(0, c.status, c.data1, c.data2).IsValidVoiceEvent(), c.valid)
            << std::hex << unsigned{c.status} << " " << unsigned{c.data1} << " " << unsigned{c.data2};
    }
}

// The tick outranks the message: tick 1 sorts before tick 2 although its status and data are
// larger. Equality needs the same tick as well as the same bytes.
TEST(VoiceEvent, OrdersByTickAndComparesTheMessage) {
    EXPECT_TRUE(VoiceEvent(1, 0x90, 99, 99) < VoiceEvent(2, 0x80, 1, 1));
    EXPECT_FALSE(VoiceEvent(2, 0x90, 1, 1) < VoiceEvent(2, 0x80, 1, 1));
    EXPECT_EQ(VoiceEvent(2, 0x90, 1, 1), VoiceEvent(2, 0x90, 1, 1));
    EXPECT_NE(VoiceEvent(2, 0x90, 1, 1), VoiceEvent(2, 0x90, 1, 2));
    EXPECT_NE(VoiceEvent(2, 0x90, 1, 1), VoiceEvent(3, 0x90, 1, 1));
}

// Builds track 1 named "Strings", both of which show up in the text test at the end. The events
// are stored through the reference from GetEvents in the order given, so callers list them by
// tick. Passing 255 for both bounds stands for a track without a range.
VoiceTrack RangedTrack(uint8_t low, uint8_t high, const std::vector<VoiceEvent>& events) {
    VoiceTrack track(1, "Strings");
    track.SetRange({low, high});
    track.GetEvents() = events;
    return track;
}

// Widens to int so that a failed comparison prints numbers instead of characters.
std::vector<int> Data1Of(const std::vector<VoiceEvent>& events) {
    std::vector<int> data;
    for (const VoiceEvent& e : events) data.push_back(e.GetData1());
    return data;
}

// Here data1 holds the expected first data byte of each event in `in`, in the same order,
// including events that must not move.
struct TransposeCase {
    const char* name;
    uint8_t low, high;
    int8_t transpose;
    std::vector<VoiceEvent> in;
    std::vector<int> data1;
};

// GoogleTest finds this through the namespace of TransposeCase and prints the case name in place
// of the raw bytes of the struct.
void PrintTo(const TransposeCase& c, std::ostream* out) { *out << c.name; }

class EventSliceTranspose : public testing::TestWithParam<TransposeCase> {};

// A note inside the range moves, and if it leaves the range it comes back by an octave: in 60..72,
// 70 + 5 = 75 folds to 63, and 61 - 5 = 56 folds to 68. Notes that start outside, such as 59 and
// 73, stay put.
TEST_P(EventSliceTranspose, MovesNotesInsideTheRangeAndFoldsThemBack) {
    const TransposeCase& c = GetParam();
    const auto slice = RangedTrack(c.low, c.high, c.in).EventSlice(-1, -1, c.transpose);
    EXPECT_EQ(Data1Of(slice), c.data1);
    // This has to be an ASSERT: it ends the test on a size mismatch, before the loop indexes both
    // lists with the same i.
    ASSERT_EQ(slice.size(), c.in.size());
    for (size_t i = 0; i < slice.size(); ++i) {
        EXPECT_EQ(slice[i].GetStatus(), c.in[i].GetStatus());
        EXPECT_EQ(slice[i].GetData2(), c.in[i].GetData2());
        EXPECT_EQ(slice[i].GetAbsTime(), c.in[i].GetAbsTime());
    }
}

// The last argument turns each case name into part of the test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, EventSliceTranspose,
    testing::Values(
        TransposeCase{"UpFive", 60, 72, 5,
                      {{0, 0x90, 70, 90}, {1, 0x90, 64, 90}, {2, 0x80, 59, 0}, {3, 0x90, 73, 90}},
                      {63, 69, 59, 73}},
        TransposeCase{"DownFive", 60, 72, -5, {{0, 0x90, 61, 90}, {1, 0x80, 72, 0}}, {68, 67}},
        TransposeCase{"AftertouchMoves", 60, 72, 2, {{0, 0xA3, 60, 40}}, {62}},
        // Only notes move: a sustain pedal stays CC 64, program and pitch
        // bend bytes keep their values.
        TransposeCase{"ControllersProgramsAndBendsStay", 60, 72, 5,
                      {{0, 0xB0, 64, 127}, {0, 0xC0, 65, 0}, {0, 0xE0, 66, 64}, {0, 0xD0, 67, 0}},
                      {64, 65, 66, 67}},
        TransposeCase{"NoRangeNoMove", 255, 255, 7, {{0, 0x90, 61, 90}}, {61}},
        TransposeCase{"ZeroTransposeOnRange", 60, 72, 0, {{0, 0x90, 61, 90}}, {61}}),
    [](const testing::TestParamInfo<TransposeCase>& info) { return std::string(info.param.name); });

TEST(EventSlice, TranspositionBeyondSixFailsOnARangedTrack) {
    // -128 is the edge case of int8_t: its magnitude, 128, does not fit the type, so a limit check
    // that negates within eight bits would miss it.
    for (int8_t transpose : {int8_t{7}, int8_t{-7}, int8_t{-128}}) {
        try {
            RangedTrack(60, 72, {{0, 0x90, 61, 90}}).EventSlice(-1, -1, transpose);
            ADD_FAILURE() << "no error for " << int{transpose};
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "transpose may be no more than + or - 6");
        }
    }
    // The limits themselves are accepted, in both directions.
    EXPECT_NO_THROW(RangedTrack(60, 72, {}).EventSlice(-1, -1, 6));
    EXPECT_NO_THROW(RangedTrack(60, 72, {}).EventSlice(-1, -1, -6));
}

TEST(EventSlice, BoundsAreInclusive) {
    std::vector<VoiceEvent> events;
    // Tick 480 appears twice to show that a slice keeps both events of a shared tick.
    for (uint32_t tick : {0u, 479u, 480u, 480u, 700u, 960u, 961u, 5000u}) events.emplace_back(tick, 0x90, 60, 1);
    const VoiceTrack track = RangedTrack(255, 255, events);

    // Bounds are 64-bit so that -1 can mean open while the full range of 32-bit ticks stays
    // usable. A bound of 1 << 40 lies past any tick; cut to 32 bits it would become 0 and select
    // the whole track.
    auto ticks = [&](int64_t from, int64_t to) {
        std::vector<uint32_t> result;
        for (const VoiceEvent& e : track.EventSlice(from, to, 0)) result.push_back(e.GetAbsTime());
        return result;
    };
    EXPECT_EQ(ticks(480, 960), (std::vector<uint32_t>{480, 480, 700, 960}));
    EXPECT_EQ(ticks(-1, -1).size(), events.size());
    EXPECT_EQ(ticks(-1, 479), (std::vector<uint32_t>{0, 479}));
    EXPECT_EQ(ticks(961, -1), (std::vector<uint32_t>{961, 5000}));
    EXPECT_TRUE(ticks(962, 4999).empty());
    EXPECT_TRUE(ticks(960, 480).empty());
    EXPECT_TRUE(ticks(int64_t{1} << 40, -1).empty());
    EXPECT_TRUE(RangedTrack(0, 0, {}).EventSlice(-1, -1, 3).empty());
}

// A note ahead of the program change does not hide it, and the channel nibble is ignored, as 0xC5
// shows. A change at tick 1 is too late. The answer is then 0, the same as for an empty track or
// an explicit program 0.
TEST(VoiceTrack, DefaultProgramIsTheFirstProgramChangeAtTickZero) {
    struct Case {
        std::vector<VoiceEvent> events;
        int program;
    };
    const Case cases[] = {
        {{{0, 0x90, 60, 1}, {0, 0xC0, 12, 0}, {0, 0xC0, 30, 0}}, 12},
        {{{0, 0x90, 60, 1}, {1, 0xC0, 12, 0}}, 0},
        {{}, 0},
        {{{0, 0xC5, 7, 0}}, 7},
    };
    for (const Case& c : cases) EXPECT_EQ(RangedTrack(0, 0, c.events).GetDefaultProgramChange(), c.program);
}

// The id packs the port in its high nibble and the channel in its low one: 0x23 is port 2, channel
// 3. Setting it rewrites stored events, so 0xB7 becomes 0xB3.
TEST(VoiceTrack, TrackIdSetsTheChannelOfEveryEvent) {
    VoiceTrack track = RangedTrack(0, 0, {{0, 0x90, 60, 1}, {10, 0xB7, 7, 100}});
    track.SetTrackId(0x23);
    EXPECT_EQ(track.GetTrackId(), 0x23);
    EXPECT_EQ(track.GetPort(), 2);
    EXPECT_EQ(track.GetEvents()[0].GetStatus(), 0x93);
    EXPECT_EQ(track.GetEvents()[1].GetStatus(), 0xB3);
}

// The two constructors differ in their range: the default one leaves 0..0, the named one 255..255.
// An assigned channel is kept as a whole byte, not cut to a nibble.
TEST(VoiceTrack, ConstructorsAndAssignedChannel) {
    const VoiceTrack plain;
    EXPECT_EQ(plain.GetRange(), std::make_pair(uint8_t{0}, uint8_t{0}));
    VoiceTrack named(5, "Oboe");
    EXPECT_EQ(named.GetRange(), std::make_pair(uint8_t{255}, uint8_t{255}));
    EXPECT_FALSE(named.HasAssignedChannel());
    named.SetAssignedChannel(0x19);
    EXPECT_TRUE(named.HasAssignedChannel());
    EXPECT_EQ(named.GetAssignedChannel(), 0x19);
}

TEST(VoiceTrack, EqualityIgnoresLabelsHifiAndAssignedChannel) {
    const VoiceTrack base = RangedTrack(60, 72, {{0, 0x90, 60, 1}});
    VoiceTrack labelled = base;
    labelled.SetPrimaryLabel("Violin");
    labelled.SetSubLabel("hifi");
    labelled.SetHifiOnly(true);
    labelled.SetAssignedChannel(3);
    EXPECT_EQ(base, labelled);

    // Each copy differs from base in one respect, so a failure points at the comparison that was
    // lost.
    std::vector<VoiceTrack> different(5, base);
    different[0].SetTrackName("Other");
    different[1].SetRangeHigh(71);
    different[2].SetGroupId(2);
    different[3].GetEvents()[0].SetData2(2);
    different[4].GetEvents().push_back(VoiceEvent(1));
    for (const VoiceTrack& track : different) EXPECT_NE(base, track);
}

TEST(VoiceTrack, TextsListTheEventsByTick) {
    VoiceTrack track = RangedTrack(60, 72, {{0, 0x90, 60, 100}, {0, 0xB0, 7, 90}, {480, 0x80, 60, 0}});
    track.SetPrimaryLabel("Violin");
    std::ostringstream out;
    // The second argument is the indent of the header line; ticks go one tab deeper and messages
    // two. Events sharing a tick are listed under one heading, as the two at tick 0 are.
    track.WriteStringEvents(out, 1);
    EXPECT_EQ(out.str(),
              "\tZARNVoiceTrack(track_name=Strings, track_id=1, track_size=3, range_low=60, range_high=72, "
              "primary_label=Violin, sub_label=, hifi_only=0)\n"
              "\t\t0: \n"
              "\t\t\tNoteOn(status=0x90, data1=60, data2=100)\n"
              "\t\t\tControlChange(status=0xb0, data1=7, data2=90)\n"
              "\t\t480: \n"
              "\t\t\tNoteOff(status=0x80, data1=60, data2=0)\n");
}

}  // namespace
