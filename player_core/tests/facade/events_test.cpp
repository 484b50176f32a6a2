// Markers and the change-log panel's events.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/Sources/changelog/caesura_version_target.h"
#include "facade_fixture.h"

namespace facade_test {
namespace {

using Keys = std::vector<std::pair<char, uint32_t>>;  // (code, tick)

// Keeps the order of the events, since the order is what the callers check. The code is narrowed
// to char so that expected lists can be written with letters.
Keys KeysOf(const Interface::EventList& events) {
    Keys keys;
    for (const auto& e : events) keys.emplace_back(static_cast<char>(e->code()), e->abs_time());
    return keys;
}

TEST_F(FacadeTest, PanelEventsAreSortedAndLeaveOutIgnoredCaesuras) {
    facade.reset();
    // Asked for at run time, so the test does not depend on the number that marks a caesura as
    // ignored.
    const uint32_t ignored = CL::GetCaesuraIgnoredVersionTarget();
    // Seven events are added out of code order. The marker and the caesura at 720 must drop out,
    // which leaves five.
    OpenDefault(DefaultLog()
                    .Song("3", "Song 3", 480, 7680)
                    .Osc(100, "NETWORK2", "/go")
                    .Transpose(480, 1920, 2)
                    .Caesura(600, 0)
                    .Caesura(720, ignored)
                    .Marker(800, "not a panel event")
                    .Vamp(960, 1440)
                    .Cut(960, 1200)
                    .Build());
    Player().SetActiveSongNumber("3");
    // By tick, then code: the vamp ('@') before the cut ('B').
    const Keys byTick{{'S', 100}, {'C', 480}, {'N', 600}, {'@', 960}, {'B', 960}};
    EXPECT_EQ(KeysOf(facade->GetChangeLogPanelEvents()), byTick);
    EXPECT_EQ(KeysOf(facade->GetChangeLogPanelEvents("3")), byTick);
    // By start, end, then code: the shorter cut first.
    EXPECT_EQ(KeysOf(facade->GetChangeLogPanelEventsForSong("3")),
              (Keys{{'S', 100}, {'C', 480}, {'N', 600}, {'B', 960}, {'@', 960}}));

    // Songs without panel events still have an entry, with an empty list, so a caller can look up
    // any song of this log. The keys are in text order: "10" before "3".
    const Interface::EventsBySong all = facade->GetChangeLogPanelEventsForAllSongs();
    std::vector<std::string> songs;
    for (const auto& [number, events] : all) songs.push_back(number);
    EXPECT_EQ(songs, (std::vector<std::string>{"1", "10", "3"}));
    EXPECT_EQ(all.at("3").size(), 5u);
    EXPECT_TRUE(all.at("1").empty());
}

TEST_F(FacadeTest, MarkersOfTheCurrentOrAGivenSong) {
    OpenDefault(DefaultLog()
                    .Song("3", "Song 3", 480, 7680)
                    .Marker(0, "Top")
                    .Marker(1920, "Verse")
                    .Song("10", "Song 10", 480, 7680)
                    .Marker(960, "Coda")
                    .Build());
    Player().SetActiveSongNumber("3");
    // An empty song number stands for the active song, here song 3.
    const std::vector<const cmn::ZarnEvent*> current = facade->GetMarkers("");
    ASSERT_EQ(current.size(), 2u);
    EXPECT_EQ(current[0]->value(), "Top");
    EXPECT_EQ(current[1]->abs_time(), 1920u);
    // The pointers refer to the events inside the song log, so they are valid only as long as that
    // log keeps them. GetMarkersUnique below returns a list that owns its events.
    EXPECT_EQ(current[1], facade->GetSongLog()->GetMarkers().events().data() + 1) << "points into the change log";

    const Interface::EventList copies = facade->GetMarkersUnique("10");
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0]->value(), "Coda");
    // The empty number means the active song here too: two markers from song 3, not the one of
    // song 10.
    EXPECT_EQ(facade->GetMarkersUnique("").size(), 2u);

    const Interface::EventsBySong all = facade->GetMarkersForAllSongs();
    EXPECT_EQ(all.size(), 3u);
    EXPECT_EQ(all.at("10").size(), 1u);
    EXPECT_TRUE(all.at("1").empty());
}

}  // namespace
}  // namespace facade_test
