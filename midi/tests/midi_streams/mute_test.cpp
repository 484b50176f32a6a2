// Muting tracks of a stream: skipped events, the chase after an unmute, and
// the silencing of muted tracks.
#include <gtest/gtest.h>

#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/tests/midi_streams/streams_fixture.h"

namespace {

using namespace streams_test;

enum class Release { kNone, kUnmuteTrack, kUnmuteAll };

struct MuteCase {
    const char* name;
    bool muted;
    Release release;
    // Enqueued up to 1000 (muted or not), then AllNotesOff.
    const char* silencedAt1000;
    // After the release, enqueued up to 1500.
    const char* sentTo1500;
};

class MidiStreamMute : public ::testing::TestWithParam<MuteCase> {};

TEST_P(MidiStreamMute, MutedEventsAreNeitherSentNorRecordedAndOnlyAnUnmutedTrackIsChased) {
    const MuteCase c = GetParam();
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    if (c.muted) stream.MuteTrack(0x00);
    stream.Seek(0);
    stream.EnqueueEvents(1000, 0, *buffer, false);
    const std::string sent = buffer.Take();
    if (c.muted) {
        EXPECT_EQ(sent, "");
    }
    stream.AllNotesOff(0, *buffer);
    EXPECT_EQ(buffer.Take(), c.silencedAt1000);

    if (c.release == Release::kUnmuteTrack) stream.UnmuteTrack(0x00);
    if (c.release == Release::kUnmuteAll) stream.UnmuteAll();
    stream.EnqueueEvents(1500, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), c.sentTo1500);
}

INSTANTIATE_TEST_SUITE_P(FixtureS, MidiStreamMute,
                         ::testing::Values(MuteCase{"StaysMuted", true, Release::kNone, "", ""},
                                           // Rebuilt from the snapshot at 960 and the note struck at 960.
                                           MuteCase{"UnmuteTrackChases", true, Release::kUnmuteTrack, "",
                                                    "E0 00 40, C0 05 00, 90 40 64, 80 40 00"},
                                           MuteCase{"UnmuteAllChasesNothing", true, Release::kUnmuteAll, "",
                                                    "80 40 00"},
                                           MuteCase{"UnmuteOfAnUnmutedTrackChasesNothing", false, Release::kUnmuteTrack,
                                                    "80 40 64", "80 40 00"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A note struck while the track was muted is sounded by the chase; the
// state must then hold it, or nothing ever turns it off.
TEST(MidiStreamMute, ANoteTheChaseStrikesIsSilencedLater) {
    const auto song = BuildS({{.id = 0x00, .events = {Ev(0, 0x90, 0x3C, 0x64), Ev(1440, 0x80, 0x3C, 0x40)}}});
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.MuteTrack(0x00);
    stream.EnqueueEvents(480, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "");
    stream.UnmuteTrack(0x00);
    stream.EnqueueEvents(960, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "E0 00 40, 90 3C 64");
    stream.AllNotesOff(0, *buffer);
    EXPECT_EQ(buffer.Take(), "80 3C 64");

    // A seek away from the note stops it too.
    stream.Seek(1500);
    stream.EnqueueEventsWithPersistence(1600, 0, 0, *buffer, true);
    EXPECT_EQ(buffer.Take(), "80 3C 64, E0 00 40");
}

TEST(MidiStreamMute, SendAllNotesOffForMutedTracksSilencesEachMutedTrackOnItsChannelOnce) {
    const auto song = BuildS({TrackOfS(0x00), TrackOfS(0x03), TrackOfS(0x07), TrackOfS(0x12)});
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.MuteTrack(0x12);
    stream.MuteTrack(0x03);
    stream.MuteTrack(0x00);
    stream.SendAllNotesOffForMutedTracks();
    stream.EnqueueEvents(2000, 0, *buffer, false);
    // Port 1 keeps the track's channel.
    EXPECT_EQ(buffer.TakePorts(),
              (std::vector<std::string>{"B0 7B 00, B0 79 00, B3 7B 00, B3 79 00", "B2 7B 00, B2 79 00"}));
    stream.EnqueueEvents(2100, 0, *buffer, false);
    EXPECT_EQ(buffer.TakePorts(), (std::vector<std::string>{"", ""}));
}

TEST(MidiStreamMute, MuteMapsAndSetsChaseAsTheirOperationsDo) {
    const auto song = BuildS({TrackOfS(0x00), TrackOfS(0x01)});
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.SetMutedTracks(std::set<unsigned short>{0x00, 0x01});
    stream.EnqueueEvents(1000, 0, *buffer, false);
    buffer.Take();
    // false unmutes (and chases) 0x00; true keeps 0x01 muted.
    stream.SetMutedTracks(std::map<unsigned short, bool>{{0x00, false}, {0x01, true}});
    EXPECT_EQ(stream.GetMutedTracks(), (std::set<unsigned short>{0x01}));
    stream.EnqueueEvents(1100, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "E0 00 40, C0 05 00, 90 40 64");

    // Replacing the set, or resetting, drops the pending chase.
    stream.UnmuteTrack(0x01);
    stream.SetMutedTracks(std::set<unsigned short>{});
    stream.EnqueueEvents(1200, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "");
    stream.MuteTrack(0x01);
    stream.UnmuteTrack(0x01);
    stream.ResetMuteSettings();
    stream.EnqueueEvents(1300, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "");
}

}  // namespace
