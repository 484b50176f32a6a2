// A show whose tracks play on more than one output port: the synthesizer is
// opened for as many ports as the show uses, and every port keeps its own 16
// channels.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

// Song "1": the beat on port 1, channel 1, and a second beat on port 3,
// channel 4 (track id 0x23). Song "2": the plain beat song.
std::vector<zarn::test::SongDef> ThreePortSongs() {
    zarn::test::SongDef song = BeatSong("1", 0);
    zarn::test::TrackDef horn = BeatSong("1", 0x23).tracks[0];
    horn.name = "Horn";
    song.tracks.push_back(horn);
    return {song, BeatSong("2", 1)};
}

TEST(EnginePorts, TheSynthesizerIsOpenedForEveryPortTheShowUses) {
    EngineRig rig(WithSongTwo(BeatLog()), nullptr, ThreePortSongs());
    EXPECT_EQ(rig.SinkPortsOpened(), std::vector<unsigned>{3});
    // A new output is opened for them too.
    rig.Player().SetOutputDeviceUid("loopback");
    EXPECT_EQ(rig.SinkPortsOpened(), (std::vector<unsigned>{3, 3}));

    EngineRig plain(WithSongTwo(BeatLog()));
    EXPECT_EQ(plain.SinkPortsOpened(), std::vector<unsigned>{1});
}

TEST(EnginePorts, EachPortPlaysOnItsOwnChannels) {
    EngineRig rig(WithSongTwo(BeatLog()), nullptr, ThreePortSongs());
    rig.Player().Play();
    rig.Step(60);
    std::set<std::pair<int, int>> channels;
    for (const Voice& voice : rig.StruckFrom(0)) channels.insert({voice.port, voice.channel});
    EXPECT_EQ(channels, (std::set<std::pair<int, int>>{{0, 0}, {2, 3}}));
}

}  // namespace
}  // namespace engine_test
