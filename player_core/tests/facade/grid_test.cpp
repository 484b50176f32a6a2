// Bars and beats with click edits, the searches on them, click values and
// the thinned tempos of the timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "facade_fixture.h"
#include "player_core/Sources/interface/bars_beats_grid.h"

namespace facade_test {
namespace {

// A reduced bar entry with only the values the tests compare, so a whole grid can be written as a
// literal list.
struct Beat {
    uint32_t tick;
    std::string bar;
    uint32_t beat;
    bool operator==(const Beat&) const = default;
};

// GoogleTest finds this function through the namespace of Beat, so it has to stay beside the type.
// Without it a failed comparison would print raw bytes.
void PrintTo(const Beat& b, std::ostream* out) { *out << "{" << b.tick << ", " << b.bar << ", " << b.beat << "}"; }

// Returns fewer than count entries if the grid ends early, and the comparison of the vectors then
// fails on the size instead of reading past the end.
template <class Entries>
std::vector<Beat> Beats(const Entries& entries, size_t count) {
    std::vector<Beat> beats;
    for (const TL::BarsBeats& e : entries) {
        if (beats.size() == count) break;
        beats.push_back({e.abs_time(), e.bar_number(), e.beat_number()});
    }
    return beats;
}

TEST_F(FacadeTest, AClickEditSetsTheBeatGrid) {
    struct Case {
        const char* name;
        uint32_t start, end;
        int value;
        // Each list runs past the end of the click, so it also checks how counting goes on. After
        // eighths over half a bar, tick 1440 is beat 6, not beat 4, and the next bar line sets the
        // count back to 1.
        std::vector<Beat> beats;  // the first entries
    };
    // A value of 4 steps 240 ticks and a value of 16 steps 960. In the last case the click starts
    // at 960 and steps to 1920, which is a bar line, so the bar becomes "1" and the beat 1 there.
    const Case cases[] = {
        {"eighths over one bar: the next bar line starts at 1",
         0,
         1920,
         4,
         {{0, "0", 1},
          {240, "0", 2},
          {480, "0", 3},
          {720, "0", 4},
          {960, "0", 5},
          {1200, "0", 6},
          {1440, "0", 7},
          {1680, "0", 8},
          {1920, "1", 1},
          {2400, "1", 2}}},
        {"eighths over half a bar: the beats after it count on",
         0,
         960,
         4,
         {{0, "0", 1}, {240, "0", 2}, {480, "0", 3}, {720, "0", 4}, {960, "0", 5}, {1440, "0", 6}, {1920, "1", 1}}},
        {"halves across a bar line: the bar name changes on the grid",
         960,
         3840,
         16,
         {{0, "0", 1}, {480, "0", 2}, {960, "0", 3}, {1920, "1", 1}, {2880, "1", 2}, {3840, "2", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous facade is closed before OpenDefault writes the same two files again for the
        // next case.
        facade.reset();
        OpenDefault(DefaultLog().Song("1", "Song 1", 480, 7680).Click(c.start, c.end, c.value).Build());
        Player().SetActiveSongNumber("1");
        EXPECT_EQ(Beats(facade->GetBarsBeats("1"), c.beats.size()), c.beats);
        // With false the click edits are left out, so every case gives the same plain beats 480
        // ticks apart.
        EXPECT_EQ(Beats(facade->GetBarsBeats("1", false), 3),
                  (std::vector<Beat>{{0, "0", 1}, {480, "0", 2}, {960, "0", 3}}));
    }
}

TEST_F(FacadeTest, BarBeatByTickFindsTheNearestOrTheLeftEntry) {
    OpenDefault(DefaultLog().Song("1", "Song 1", 480, 7680).Click(1920, 3840, 4).Build());
    Player().SetActiveSongNumber("1");
    struct Case {
        unsigned int tick;
        uint32_t nearest, left;
    };
    // The click makes entries at 1920 and 2160, so 2040 is midway and gives 2160 as the nearest
    // and 1920 as the left one. The last entry is at 7200, and later ticks stay on it.
    const Case cases[] = {
        {0, 0, 0},          {240, 480, 0},                                       // midway: the later, the earlier
        {239, 0, 0},        {241, 480, 0}, {480, 480, 480}, {2040, 2160, 1920},  // inside the click: its grid of 240
        {7679, 7200, 7200},                                                      // after the last entry
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(facade->GetBarBeatByTick(c.tick).abs_time(), c.nearest);
        EXPECT_EQ(facade->GetBarBeatLeftByTick(c.tick).abs_time(), c.left);
    }
    EXPECT_EQ(facade->GetBarBeatByTick(2040, false, true).abs_time(), 1920u);
}

// FindBarBeat is called directly with small grids, because a grid that starts after tick 0 or has
// no entries does not occur in the default show. Tick 479 lies left of the first entry, and both
// searches still return that entry.
TEST(BarsBeatsGrid, ATickBeforeTheFirstEntryGivesTheFirstAndAnEmptyGridThrows) {
    const std::vector<TL::BarsBeats> grid{TL::BarsBeats(480, "1", 1), TL::BarsBeats(960, "1", 2)};
    for (bool nearest : {true, false}) {
        EXPECT_EQ(zarn::facade::FindBarBeat(grid, 0, nearest).abs_time(), 480u);
        EXPECT_EQ(zarn::facade::FindBarBeat(grid, 479, nearest).abs_time(), 480u);
        EXPECT_THROW(zarn::facade::FindBarBeat({}, 0, nearest), std::out_of_range);
    }
    EXPECT_EQ(zarn::facade::FindBarBeat({TL::BarsBeats(480, "1", 1)}, 100000, false).abs_time(), 480u);
}

TEST_F(FacadeTest, AvailableShiftEndsBeforeTheNextEntry) {
    OpenDefault();
    Player().SetActiveSongNumber("1");
    // The shift stops one tick short of the next entry: from 100 to the entry at 480 it is 480 -
    // 100 - 1 = 379. From the last entry, or beyond it, there is no next one and the result is 0.
    EXPECT_EQ(facade->GetAvailableShiftAfterBarBeat(100, true), 379u);
    EXPECT_EQ(facade->GetAvailableShiftAfterBarBeat(480, true), 479u);
    EXPECT_EQ(facade->GetAvailableShiftAfterBarBeat(7200, true), 0u);  // the last entry
    EXPECT_EQ(facade->GetAvailableShiftAfterBarBeat(9000, false), 0u);
}

TEST_F(FacadeTest, ClickValueInsideAClickIsItsOwnElseTheMeters) {
    OpenDefault(DefaultLog().Song("1", "Song 1", 480, 7680).Click(960, 1920, 4).Build());
    Player().SetActiveSongNumber("1");
    struct Case {
        unsigned int tick;
        int value;
    };
    // 4/4 with 24 clocks a click and 8 notated 32nds a quarter: 8.
    const Case cases[] = {{500, 8}, {960, 4}, {1919, 4}, {1920, 8}, {7000, 8}};
    for (const Case& c : cases) EXPECT_EQ(facade->GetClickValueAt(c.tick), c.value) << c.tick;
    EXPECT_FALSE(facade->GetClickValues(0, 12345).empty());
}

TEST_F(FacadeTest, TheTimelineKeepsTheTempoChangesABarViewDraws) {
    zarn::test::SongDef bars = FourBars("1");
    // Ticks 2000, 2500 and 3000 all lie in bar 1, which runs from 1920 to 3839, and the middle one
    // is dropped. The song of one bar keeps all its changes, although they are also 500 ticks
    // apart.
    bars.tempos = {{0, 500000}, {2000, 400000}, {2500, 450000}, {3000, 420000}, {4000, 480000}};
    zarn::test::SongDef oneBar{.number = "2", .name = "One", .ppqn = 480, .length = 1920};
    oneBar.tempos = {{0, 500000}, {500, 400000}, {1000, 450000}};
    WriteShow(zarn::test::BuildShow("Show", {bars, oneBar}));
    WriteLog(zarn::test::ChangeLogBuilder("Show").Song("1", "A", 480, 7680).Song("2", "B", 480, 1920).Build());
    Open();
    struct Case {
        const char* song;
        std::vector<uint32_t> kept;
    };
    const Case cases[] = {{"1", {0, 2000, 3000, 4000}}, {"2", {0, 500, 1000}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.song);
        // GetTimeline takes no song number, so the song must be active before the call.
        Player().SetActiveSongNumber(c.song);
        const TL::Timeline timeline = facade->GetTimeline();
        std::vector<uint32_t> ticks;
        for (const TL::Tempo& tempo : timeline.GetTempos()) ticks.push_back(tempo.abs_time());
        EXPECT_EQ(ticks, c.kept);
        // The timeline carries as many bar entries as the grid without click edits.
        EXPECT_EQ(timeline.GetBarsBeats().size(), facade->GetBarsBeats(c.song, false).size());
    }
}

}  // namespace
}  // namespace facade_test
