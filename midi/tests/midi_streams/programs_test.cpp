// Program choices of a stream: user programs hold back the data's program
// changes, following the data again sends every track's program, and a
// reset returns to the song's defaults.
#include <gtest/gtest.h>

#include "midi/Sources/streams/dovetone_midi_stream.h"
#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/tests/midi_streams/streams_fixture.h"

namespace {

using namespace streams_test;

// Track 0x00: program 5 at 0 (its default), program 7 at 480. Track 0x01:
// program 9 at 0.
std::shared_ptr<zarn_midi::SongData> TwoProgramSong() {
    return BuildS({{.id = 0x00, .events = {Ev(0, 0xC0, 5), Ev(0, 0x90, 0x3C, 0x64), Ev(480, 0xC0, 7)}},
                   {.id = 0x01, .events = {Ev(0, 0xC0, 9)}}});
}

using Programs = MidiStream::ProgramChanges;

TEST(MidiStreamPrograms, AUserProgramHoldsBackTheDataProgramWhichIsStillReported) {
    const auto song = TwoProgramSong();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    EXPECT_EQ(stream.GetCurrentProgramChangesByTrackId(), (Programs{{0x00, 5}, {0x01, 9}}));
    stream.SetUserProgramChange(0x00, 20);
    stream.Seek(0);
    stream.EnqueueEvents(960, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "90 3C 64, C1 09 00");
    EXPECT_EQ(stream.GetCurrentProgramChangesByTrackId(), (Programs{{0x00, 7}, {0x01, 9}}));

    // The persistence data holds it back too.
    stream.Seek(100);
    stream.EnqueueInitialEvents(200, 0, *buffer);
    EXPECT_EQ(buffer.Take(), "E0 00 40, 90 3C 64, E1 00 40, C1 09 00");
}

TEST(MidiStreamPrograms, FollowMidiProgramChangesSendsEveryTracksProgramAtTheNextEnqueue) {
    const auto song = TwoProgramSong();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.SetUserProgramChanges({{0x00, 20}, {0x01, 21}});
    stream.Seek(0);
    stream.EnqueueEvents(480, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "90 3C 64");
    stream.FollowMidiProgramChanges();
    stream.EnqueueEvents(960, 0, *buffer, false);
    // The data's change at 480 is no longer held back; then every program.
    EXPECT_EQ(buffer.Take(), "C0 07 00, C0 07 00, C1 09 00");
    stream.EnqueueEvents(1000, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "");
}

TEST(MidiStreamPrograms, ResetProgramChangesReturnsToTheDefaultsAndDropsTheRequest) {
    const auto song = TwoProgramSong();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.SetUserProgramChange(0x00, 20);
    stream.Seek(0);
    stream.EnqueueEvents(960, 0, *buffer, false);
    buffer.Take();
    stream.FollowMidiProgramChanges();
    stream.ResetProgramChanges();
    EXPECT_EQ(stream.GetCurrentProgramChangesByTrackId(), (Programs{{0x00, 5}, {0x01, 9}}));
    stream.EnqueueEvents(1000, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "");
}

TEST(MidiStreamPrograms, ADovetoneSongStartsEveryTrackAtProgramZeroAndResetsToNoPrograms) {
    const auto song = TwoProgramSong();
    MidiVolumeScaler scaler;
    DovetoneMidiStream stream(*song, scaler);
    EXPECT_EQ(stream.GetCurrentProgramChangesByTrackId(), (Programs{{0x00, 0}, {0x01, 0}}));
    EXPECT_EQ(stream.GetTrackNamesByTrackId().size(), 2u);
    stream.ResetProgramChanges();
    EXPECT_TRUE(stream.GetCurrentProgramChangesByTrackId().empty());
}

}  // namespace
