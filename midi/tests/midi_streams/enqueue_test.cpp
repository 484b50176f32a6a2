// Enqueuing a song: the tick boundary, seeks with the state that sounds
// until the next enqueue, persistence after a seek or a transposition, a
// full port, and the drum track that is never transposed.
#include <gtest/gtest.h>

#include "midi/Sources/streams/dovetone_midi_stream.h"
#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/tests/midi_streams/streams_fixture.h"

namespace {

using namespace streams_test;

TEST(MidiStreamEnqueue, ConstructionLeavesThePositionAtTheSongStart) {
    const auto song = BuildS();
    EXPECT_EQ(ParluneMidiStream(*song).GetPosition(), 1920u);
    MidiVolumeScaler scaler;
    EXPECT_EQ(DovetoneMidiStream(*song, scaler).GetPosition(), 1920u);
}

struct BoundaryCase {
    unsigned seekTo;
    unsigned enqueueTo;
    const char* sent;
};

class MidiStreamBoundary : public ::testing::TestWithParam<BoundaryCase> {};

// Events strictly before the enqueue tick; one exactly at it waits for the
// next call.
TEST_P(MidiStreamBoundary, SendsTheEventsFromThePositionUpToButExcludingTheTick) {
    const BoundaryCase c = GetParam();
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(c.seekTo);
    stream.EnqueueEvents(c.enqueueTo, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), c.sent);
    EXPECT_EQ(stream.GetPosition(), c.enqueueTo);
}

INSTANTIATE_TEST_SUITE_P(FixtureS, MidiStreamBoundary,
                         ::testing::Values(BoundaryCase{0, 0, ""}, BoundaryCase{0, 1, "C0 05 00, 90 3C 64"},
                                           BoundaryCase{0, 480, "C0 05 00, 90 3C 64"},
                                           BoundaryCase{480, 960, "80 3C 40"}, BoundaryCase{481, 960, ""},
                                           BoundaryCase{0, 1441, "C0 05 00, 90 3C 64, 80 3C 40, 90 40 64, 80 40 00"},
                                           BoundaryCase{1441, 7680, ""}));

TEST(MidiStreamEnqueue, ConsecutiveEnqueuesHandOverAtTheTick) {
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(480, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "C0 05 00, 90 3C 64");
    stream.EnqueueEvents(960, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "80 3C 40");
}

TEST(MidiStreamSeek, TheStateBeforeTheSeekSoundsUntilTheNextEnqueue) {
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(480, 0, *buffer, false);
    buffer.Take();
    stream.Seek(1000);
    stream.AllNotesOff(0, *buffer);
    EXPECT_EQ(buffer.Take(), "80 3C 64");

    stream.EnqueueEventsWithPersistence(1440, 0, 0, *buffer, true);
    EXPECT_EQ(buffer.Take(), "80 3C 64, E0 00 40, C0 05 00, 90 40 64");
    // The enqueue made the state at the new position the one that sounds.
    stream.AllNotesOff(0, *buffer);
    EXPECT_EQ(buffer.Take(), "80 40 64");
}

struct PersistenceCase {
    const char* name;
    unsigned heldAt;  // the position the stream has enqueued up to
    signed char previousTransposition;
    signed char transposition;
    bool afterSeek;
    unsigned seekTo;
    const char* sent;
};

class MidiStreamPersistence : public ::testing::TestWithParam<PersistenceCase> {};

TEST_P(MidiStreamPersistence, SilencesWhatStopsSoundingAndSendsTheStateAtThePosition) {
    const PersistenceCase c = GetParam();
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(c.heldAt, c.previousTransposition, *buffer, false);
    buffer.Take();
    if (c.afterSeek) stream.Seek(c.seekTo);
    const unsigned to = stream.GetPosition() + 1;
    stream.EnqueueEventsWithPersistence(to, c.transposition, c.previousTransposition, *buffer, c.afterSeek);
    EXPECT_EQ(buffer.Take(), c.sent);
}

INSTANTIATE_TEST_SUITE_P(
    FixtureS, MidiStreamPersistence,
    ::testing::Values(
        // The note held before the seek stops; the one held after it starts.
        PersistenceCase{"SeekToAnotherNote", 480, 0, 0, true, 1000, "80 3C 64, E0 00 40, C0 05 00, 90 40 64"},
        // A note held on both sides is not stopped, only struck again.
        PersistenceCase{"SeekWithinTheNote", 100, 0, 0, true, 300, "E0 00 40, C0 05 00, 90 3C 64"},
        // A note that ends where the seek lands is not struck again: only
        // its own note off follows.
        PersistenceCase{"SeekToWhereANoteEnds", 1000, 0, 0, true, 480, "80 40 64, E0 00 40, C0 05 00, 80 3C 40"},
        // Without a seek and with one transposition nothing is silenced.
        PersistenceCase{"SameTransposition", 100, 0, 0, false, 0, "E0 00 40, C0 05 00, 90 3C 64"},
        // A new transposition stops the note as it was struck and strikes it
        // again transposed, once; nothing else of the state is sent again.
        PersistenceCase{"NewTransposition", 100, 0, 2, false, 0, "80 3C 64, 90 3E 64"},
        PersistenceCase{"TranspositionBack", 100, 2, 0, false, 0, "80 3E 64, 90 3C 64"},
        // A note whose own note off falls on the edge is neither stopped
        // early nor struck again: its note off releases the key it sounds on.
        PersistenceCase{"NoteEndingOnTheEdge", 480, 0, 2, false, 0, "80 3C 40"}),
    [](const auto& info) { return std::string(info.param.name); });

// Snapshots keep each track's state compactly; a seek rebuilds it whole:
// switches, controllers, pitch bend, program and held notes, in that order.
TEST(MidiStreamSeek, ASeekRestoresEveryKindOfState) {
    const auto song = BuildS({{.id = 0x00,
                               .range = {48, 72},
                               .events = {Ev(0, 0xC0, 0x05), Ev(0, 0xE0, 0x00, 0x50), Ev(0, 0xB0, 0x07, 0x64),
                                          Ev(0, 0xB0, 0x0A, 0x20), Ev(0, 0x90, 0x18, 0x64), Ev(0, 0x90, 0x3C, 0x64),
                                          Ev(500, 0x90, 0x40, 0x64), Ev(5000, 0x80, 0x3C)}}});
    MidiVolumeScaler scaler;
    scaler.SetTrackTrim(0x00, 100);
    DovetoneMidiStream stream(*song, scaler);
    BufferSteps buffer;
    // From the snapshot at 960.
    stream.Seek(960);
    stream.EnqueueInitialEvents(961, 2, *buffer);
    EXPECT_EQ(buffer.Take(), "90 18 64, B0 07 64, B0 0A 20, E0 00 50, C0 05 00, 90 3E 64, 90 42 64");
    // From the snapshot at 0 and the events after it.
    stream.Seek(300);
    stream.EnqueueInitialEvents(301, 2, *buffer);
    EXPECT_EQ(buffer.Take(), "90 18 64, B0 07 64, B0 0A 20, E0 00 50, C0 05 00, 90 3E 64");
}

TEST(MidiStreamEnqueue, InitialEventsSendTheStateAtThePositionThenTheEvents) {
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(500);
    stream.EnqueueInitialEvents(1000, 0, *buffer);
    EXPECT_EQ(buffer.Take(), "E0 00 40, C0 05 00, 90 40 64");
    stream.Seek(100);
    stream.EnqueueAttacca(480, 3, *buffer);
    EXPECT_EQ(buffer.Take(), "E0 00 40, C0 05 00, 90 3F 64");
    // Starting where a note ends (going on after a caesura) strikes only
    // what sounds from there.
    stream.Seek(480);
    stream.EnqueueInitialEvents(961, 0, *buffer);
    EXPECT_EQ(buffer.Take(), "E0 00 40, C0 05 00, 80 3C 40, 90 40 64");
}

TEST(MidiStreamEnqueue, AllNotesOffRequestReachesTheBufferButNotAFirstBuffer) {
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.EnqueueEvents(2000, 0, *buffer, true);
    EXPECT_TRUE((*buffer).GetShouldSendAllNotesOff());
    (*buffer).Reset();
    (*buffer).SetIsFirstBuffer();
    stream.EnqueueEvents(2100, 0, *buffer, true);
    EXPECT_FALSE((*buffer).GetShouldSendAllNotesOff());
}

// Ports of two records each. Track 0x00 has three events at 0, so its third
// finds port 0 full; track 0x01 then finds port 0 full when its turn comes,
// and track 0x10, on port 1, must wait as well.
TEST(MidiStreamEnqueue, AFullPortStopsEveryLaterTrackAndTheHeldBackEventComesFirstNextTime) {
    const auto song =
        BuildS({{.id = 0x00, .events = {Ev(0, 0xC0, 1), Ev(0, 0x90, 0x3C, 0x64), Ev(0, 0x90, 0x3E, 0x64)}},
                {.id = 0x01, .events = {Ev(0, 0x90, 0x40, 0x64)}},
                {.id = 0x10, .events = {Ev(0, 0x90, 0x43, 0x64)}}});
    ParluneMidiStream stream(*song);
    BufferSteps buffer(2, 24);
    stream.Seek(0);
    stream.EnqueueEvents(480, 0, *buffer, false);
    EXPECT_EQ(buffer.TakePorts(), (std::vector<std::string>{"C0 01 00, 90 3C 64", ""}));
    stream.EnqueueEvents(960, 0, *buffer, false);
    // Port 1 keeps the track's channel.
    EXPECT_EQ(buffer.TakePorts(), (std::vector<std::string>{"90 3E 64, 91 40 64", "90 43 64"}));
}

// Channel 10 of every port is a drum kit; other channels are pitched.
TEST(MidiStreamTransposition, ChannelTenOfEveryPortOfAParluneSongIsNeverTransposed) {
    const auto song = BuildS({{.id = 0x00, .events = {Ev(0, 0x90, 0x3C, 0x64), Ev(240, 0x80, 0x3C)}},
                              {.id = 0x09, .events = {Ev(0, 0x90, 0x3C, 0x64), Ev(240, 0x80, 0x3C)}},
                              {.id = 0x10, .events = {Ev(0, 0x90, 0x3C, 0x64), Ev(240, 0x80, 0x3C)}},
                              {.id = 0x19, .events = {Ev(0, 0x90, 0x3C, 0x64), Ev(240, 0x80, 0x3C)}}});
    ParluneMidiStream stream(*song);
    BufferSteps buffer(2);
    stream.Seek(0);
    stream.EnqueueEvents(480, 5, *buffer, false);
    EXPECT_EQ(buffer.TakePorts(), (std::vector<std::string>{"90 41 64, 80 41 00, 99 3C 64, 89 3C 00",
                                                             "90 41 64, 80 41 00, 99 3C 64, 89 3C 00"}));
}

// The drum kit is channel 10 of every port, in both variants and whatever
// range its track has: no transposition moves its keys, and one that begins
// or ends while a hit is held neither stops it nor strikes it again. Each
// track holds a hit from 0 to 480; the transposition is 5 up to 100, none to
// 200, then 2 (the edge at 480 is where the hits end).
TEST(MidiStreamTransposition, TheDrumKitOfEveryPortKeepsItsKeysAndIsNotStruckAgain) {
    const auto hit = [](std::uint16_t id) {
        return TrackDef{.id = id, .range = {0, 127}, .events = {Ev(0, 0x90, 0x26, 0x64), Ev(480, 0x80, 0x26)}};
    };
    const auto song = BuildS({hit(0x00), hit(0x09), hit(0x19)});
    // Each step's messages, port by port, enqueued as the engine does: with
    // persistence where the transposition changes.
    const auto play = [](MidiStream& stream, std::vector<signed char> transpositions) {
        BufferSteps buffer;
        std::vector<std::vector<std::string>> steps;
        const unsigned ends[] = {100, 200, 481};
        stream.Seek(0);
        for (std::size_t step = 0; step < 3; ++step) {
            const signed char now = transpositions[step];
            const signed char before = transpositions[step == 0 ? 0 : step - 1];
            if (now != before) {
                stream.EnqueueEventsWithPersistence(ends[step], now, before, *buffer, false);
            } else {
                stream.EnqueueEvents(ends[step], now, *buffer, false);
            }
            steps.push_back(buffer.TakePorts());
        }
        return steps;
    };
    MidiVolumeScaler scaler;
    ParluneMidiStream parlune(*song);
    DovetoneMidiStream dovetone(*song, scaler);
    for (MidiStream* stream : std::initializer_list<MidiStream*>{&parlune, &dovetone}) {
        SCOPED_TRACE(stream == &parlune ? "Parlune" : "Dovetone");
        const auto steps = play(*stream, {5, 0, 2});
        EXPECT_EQ(steps[0][0], "90 2B 64, 99 26 64");
        EXPECT_EQ(steps[1][0], "80 2B 64, 90 26 64");
        EXPECT_EQ(steps[2][0], "80 26 64, 90 28 64, 80 28 00, 89 26 00");
        // Port 1 plays as it does without any transposition.
        ParluneMidiStream plain(*song);
        const auto untransposed = play(plain, {0, 0, 0});
        for (std::size_t step = 0; step < steps.size(); ++step) {
            EXPECT_EQ(steps[step][1], untransposed[step][1]) << step;
        }
        EXPECT_NE(steps[0][1], "");
    }
}

TEST(MidiStreamTransposition, ADovetoneTrackIsTransposedWithinItsOwnRange) {
    // Keys outside 48-72 are switches and stay; 70 + 5 folds an octave down
    // to 63.
    const auto song = BuildS(
        {{.id = 0x00, .range = {48, 72}, .events = {Ev(0, 0x90, 24, 0x64), Ev(0, 0x90, 70, 0x64), Ev(240, 0x80, 70)}}});
    MidiVolumeScaler scaler;
    DovetoneMidiStream stream(*song, scaler);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(480, 5, *buffer, false);
    EXPECT_EQ(buffer.Take(), "90 18 64, 90 3F 64, 80 3F 00");
}

// Key 30 lies below the track's range 48-72: a key switch, struck as
// written, and released as written whatever the transposition did in
// between (not on 47, 30 + 5 folded up, which would leave 30 on). Note 60,
// struck under one transposition and released under another, is released
// where it sounds. Steps end at 240, 480 and 720; the transposition of each
// is in the case.
struct SwitchCase {
    const char* name;
    std::vector<signed char> transpositions;
    std::vector<std::string> steps;
};

class DovetoneKeySwitch : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(DovetoneKeySwitch, IsReleasedOnTheKeyItWasStruckOn) {
    const auto song = BuildS({{.id = 0x00,
                               .range = {48, 72},
                               .events = {Ev(0, 0x90, 30, 0x64), Ev(100, 0x90, 60, 0x64), Ev(600, 0x80, 30),
                                          Ev(650, 0x80, 60)}}});
    MidiVolumeScaler scaler;
    DovetoneMidiStream stream(*song, scaler);
    BufferSteps buffer;
    stream.Seek(0);
    const std::vector<signed char>& t = GetParam().transpositions;
    const unsigned ends[] = {240, 480, 720};
    std::vector<std::string> steps;
    for (std::size_t step = 0; step < 3; ++step) {
        const signed char before = t[step == 0 ? 0 : step - 1];
        if (t[step] != before) {
            stream.EnqueueEventsWithPersistence(ends[step], t[step], before, *buffer, false);
        } else {
            stream.EnqueueEvents(ends[step], t[step], *buffer, false);
        }
        steps.push_back(buffer.Take());
    }
    EXPECT_EQ(steps, GetParam().steps);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DovetoneKeySwitch,
    ::testing::Values(SwitchCase{"UnderOneTransposition", {5, 5, 5}, {"90 1E 64, 90 41 64", "", "80 1E 00, 80 41 00"}},
                      // 60 moves to 65 at the change; the switch stays.
                      SwitchCase{"ThroughAChange", {0, 5, 5}, {"90 1E 64, 90 3C 64", "80 3C 64, 90 41 64",
                                                                  "80 1E 00, 80 41 00"}},
                      SwitchCase{"BackToNone", {5, 0, 0}, {"90 1E 64, 90 41 64", "80 41 64, 90 3C 64",
                                                              "80 1E 00, 80 3C 00"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MidiStreamCopy, ACopyGoesOnFromTheSameStateOnItsOwn) {
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(480, 0, *buffer, false);
    stream.Seek(1000);
    buffer.Take();

    ParluneMidiStream copy(stream);
    // The copy's state in force is its own copy of the state before the seek.
    copy.AllNotesOff(0, *buffer);
    EXPECT_EQ(buffer.Take(), "80 3C 64");
    copy.EnqueueEvents(1500, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "80 40 00");
    EXPECT_EQ(stream.GetPosition(), 1000u);
    stream.EnqueueEvents(1500, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "80 40 00");

    ParluneMidiStream assigned(*song);
    assigned = copy;
    ParluneMidiStream& same = assigned;
    assigned = same;
    EXPECT_EQ(assigned.GetPosition(), 1500u);
}

}  // namespace
