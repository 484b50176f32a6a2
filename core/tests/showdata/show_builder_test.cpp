// The show builder of the test support: defaults, bars and beats on every
// click, and the song's ticks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/shows/show_builder.h"

namespace {

using zarn::test::BuildShow;
using zarn::test::BuildSong;

std::vector<std::string> BarsBeats(const TL::Timeline& timeline) {
    std::vector<std::string> entries;
    for (const TL::BarsBeats& entry : timeline.GetBarsBeats()) {
        entries.push_back(std::to_string(entry.abs_time()) + ":" + entry.bar_number() + "." +
                          std::to_string(entry.beat_number()));
    }
    return entries;
}

TEST(ShowBuilder, DefaultsGiveAPlainFourFourSong) {
    const auto song = BuildSong({.number = "1", .name = "One", .ppqn = 480, .length = 2400});
    const TL::Timeline& timeline = song->GetTimeline();
    EXPECT_EQ(timeline.GetMeters().events(), (std::vector<TL::Meter>{TL::Meter(0, 4, 4, 24, 8)}));
    EXPECT_EQ(timeline.GetTempos().events(), (std::vector<TL::Tempo>{TL::Tempo(0, 500000)}));
    EXPECT_EQ(timeline.GetKeys().events(), (std::vector<TL::Key>{TL::Key(0, 0, 0)}));
    EXPECT_EQ(timeline.GetPageNums().events(), (std::vector<TL::PageNum>{TL::PageNum(0, 1)}));
    EXPECT_EQ(BarsBeats(timeline), (std::vector<std::string>{"0:0.1", "480:0.2", "960:0.3", "1440:0.4", "1920:1.1"}));
    EXPECT_EQ(timeline.GetMidiStartTicks(), 1920u);
    EXPECT_EQ(timeline.GetMidiEndTicks(), 2400u);
    EXPECT_EQ(song->GetSongStartTickIndex(), 1920u);
}

TEST(ShowBuilder, MetersChangeTheClicksAtTheNextBar) {
    const auto song = BuildSong({.number = "1",
                                 .name = "One",
                                 .ppqn = 96,
                                 .length = 96 * 9,
                                 .meters = {{0, {3, 4, 24, 8}}, {96 * 3, {6, 8, 36, 8}}},
                                 .barNames = {"P", "1"}});
    EXPECT_EQ(BarsBeats(song->GetTimeline()),
              (std::vector<std::string>{"0:P.1", "96:P.2", "192:P.3", "288:1.1", "432:1.2", "576:2.1", "720:2.2"}));
    EXPECT_EQ(song->GetTimeline().GetMidiStartTicks(), 288u);
}

TEST(ShowBuilder, TracksGetGroupsAndTheirChannel) {
    const auto show = BuildShow(
        "Show", {{.number = "1",
                  .name = "One",
                  .length = 480,
                  .tracks = {{.id = 0x12, .name = "A", .group = "Brass", .events = {zarn::test::NoteOn(0, 60)}},
                             {.id = 3, .name = "B", .group = "Winds"},
                             {.id = 4, .name = "C", .group = "Brass"},
                             {.id = 5, .name = "D"}}}});
    const auto& voices = show.GetSongData("1").GetVoiceData();
    EXPECT_EQ(voices.GetGroups().GetGroupId("Brass"), 1);
    EXPECT_EQ(voices.GetGroups().GetGroup(1), (zarn_midi::Groups::TrackIds{0x12, 4}));
    EXPECT_EQ(voices.GetTrack(3).GetGroupId(), 2);
    EXPECT_EQ(voices.GetTrack(5).GetGroupId(), 0);
    EXPECT_EQ(voices.GetTrack(0x12).GetEvents().at(0).GetStatus(), 0x92);
}

}  // namespace
