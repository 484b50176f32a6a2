// The countdown before each caesura, built from songs in code.
#include <gtest/gtest.h>

#include <list>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/showdata/show_data.h"
#include "player_core/Sources/flow_control/caesura_counter.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"

namespace {

// Song "1": 4/4 at ppqn 480, a beat every 480 ticks from 0 to 7200, 7680 ticks.
zarn_midi::ShowData FourFourShow() {
    return zarn::test::BuildShow("Show", {zarn::test::SongDef{.number = "1", .name = "Song", .ppqn = 480, .length = 7680}});
}

CaesuraCounter CounterFor(const zarn::test::ChangeLogBuilder& builder,
                          std::function<unsigned int(unsigned int)> align = nullptr) {
    // The show is static and outlives the returned counters, but the log is destroyed on return,
    // so a counter must own whatever it needs from the log. A null align leaves the caesura ticks
    // as they are.
    static const zarn_midi::ShowData show = FourFourShow();
    const CL::ChangeLog log = builder.Build();
    return CaesuraCounter(*log.GetSongLog("1"), show.GetSongData("1").GetTimeline(), 480, std::move(align));
}

// The ppqn and length have to match FourFourShow, whose timeline supplies the beats for this log.
zarn::test::ChangeLogBuilder Song() { return zarn::test::ChangeLogBuilder("Show").Song("1", "Song", 480, 7680); }

// Asks for the count at each countdown tick, so the result lines up one to one with
// GetCountdownTicks.
std::vector<int> CountsOn(const CountdownCaesura& caesura) {
    std::vector<int> counts;
    for (unsigned int tick : caesura.GetCountdownTicks()) counts.push_back(caesura.GetCountdownAtTickIndex(tick));
    return counts;
}

TEST(CaesuraCountdown, TheLastFiveBeatsUpToTheCaesuraAreCountedDown) {
    struct Case {
        unsigned int caesura;
        std::list<unsigned int> ticks;
        std::vector<int> counts;
    };
    // The countdown ends on the first beat at or after the caesura and reaches back over at most
    // five beats, leaving out tick 0. For 960 that gives 480 and 960; for 1000, which lies between
    // beats, it runs on to 1440.
    const Case cases[] = {
        {4320, {2400, 2880, 3360, 3840, 4320}, {4, 3, 2, 1, 0}},
        {960, {480, 960}, {1, 0}},
        {0, {}, {}},
        {1000, {480, 960, 1440}, {2, 1, 0}},
        // No beat at or after it: nothing to count down to.
        {7500, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("caesura at " + std::to_string(c.caesura));
        const CaesuraCounter counter = CounterFor(Song().Caesura(c.caesura));
        ASSERT_EQ(counter.GetCountdownCaesuras().size(), 1u);
        const CountdownCaesura& caesura = counter.GetCountdownCaesuras()[0];
        EXPECT_EQ(caesura.GetTickIndex(), c.caesura);
        EXPECT_EQ(caesura.GetCountdownTicks(), c.ticks);
        EXPECT_EQ(CountsOn(caesura), c.counts);
        // The countdown value is the number of countdown ticks, one more than the first count:
        // five ticks count 4 to 0.
        EXPECT_EQ(caesura.GetCountdownValue(), static_cast<int>(c.ticks.size()));
        // An empty countdown has no range, so even the caesura's own tick is outside it.
        if (c.ticks.empty()) {
            for (unsigned int tick : {0u, 480u, c.caesura, 7680u}) EXPECT_FALSE(caesura.WithinCountdownRange(tick));
        }
    }
}

TEST(CaesuraCountdown, AClickOnABeatIsCountedOnce) {
    // Eighth-note clicks from 960 to 1920 add 1200, 1440 (also a beat) and 1680.
    const CaesuraCounter counter = CounterFor(Song().Click(960, 1920, 4).Caesura(1920));
    const CountdownCaesura& caesura = counter.GetCountdownCaesuras().at(0);
    // Beats and clicks are merged before the last five are taken. If 1440 were kept twice, it
    // would push 960 out and shift the counts.
    EXPECT_EQ(caesura.GetCountdownTicks(), (std::list<unsigned int>{960, 1200, 1440, 1680, 1920}));
    EXPECT_EQ(CountsOn(caesura), (std::vector<int>{4, 3, 2, 1, 0}));
}

TEST(CaesuraCountdown, CountsBetweenAndAroundTheCountdownBeats) {
    const CaesuraCounter counter = CounterFor(Song().Caesura(4320));
    const CountdownCaesura& caesura = counter.GetCountdownCaesuras().at(0);
    struct Case {
        unsigned int tick;
        int atTick;
        int countdown;
        bool inRange;
    };
    // GetCountdownAtTickIndex answers -1 off the countdown ticks, while GetCountdown holds the
    // last count reached: 2500 gives -1 and 4. Before the first tick it gives 5, the number of
    // ticks. The range excludes its end, so 4320 has count 0 but is not in range.
    const Case cases[] = {
        {0, -1, 5, false},    {2399, -1, 5, false}, {2400, 4, 4, true}, {2500, -1, 4, true},
        {3840, 1, 1, true},   {4319, -1, 1, true},  {4320, 0, 0, false}, {6000, -1, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("tick " + std::to_string(c.tick));
        EXPECT_EQ(caesura.GetCountdownAtTickIndex(c.tick), c.atTick);
        EXPECT_EQ(caesura.GetCountdown(c.tick), c.countdown);
        EXPECT_EQ(caesura.WithinCountdownRange(c.tick), c.inRange);
    }
}

TEST(CaesuraCounter, KeepsTheSongLogsOrderAndLeavesOutTheIgnoredVersionTarget) {
    // With no target chosen, target 3 is the one ignored.
    const CaesuraCounter counter = CounterFor(Song().Caesura(1920, 0).Caesura(2880, 3).Caesura(4800, 1));
    std::vector<unsigned int> ticks;
    for (const CountdownCaesura& c : counter.GetCountdownCaesuras()) ticks.push_back(c.GetTickIndex());
    EXPECT_EQ(ticks, (std::vector<unsigned int>{1920, 4800}));
    EXPECT_TRUE(counter.HasCaesuraAtTickIndex(4800));
    // The ignored caesura is left out of the lookup by tick as well as the list.
    EXPECT_FALSE(counter.HasCaesuraAtTickIndex(2880));
}

TEST(CaesuraCounter, AlignsEachCaesuraTick) {
    const CaesuraCounter counter = CounterFor(Song().Caesura(1000), [](unsigned int tick) { return tick + 440; });
    const CountdownCaesura& caesura = counter.GetCountdownCaesuras().at(0);
    // The callback moves 1000 to 1440. The countdown ticks would be the same for an unaligned
    // 1000, so this check is the one that shows the alignment.
    EXPECT_EQ(caesura.GetTickIndex(), 1440u);
    EXPECT_EQ(caesura.GetCountdownTicks(), (std::list<unsigned int>{480, 960, 1440}));
}

TEST(CaesuraCounter, FindsCaesurasByTickAndByCountdownRange) {
    const CaesuraCounter counter = CounterFor(Song().Caesura(1920).Caesura(4320));
    // The lookup needs the caesura's exact tick; the first countdown tick for 4320 is four beats
    // earlier, at 2400.
    EXPECT_EQ(counter.GetCountdownCaesuraAtTickIndex(4320).GetFirstCountdownTickIndex(), 2400u);
    try {
        // 4000 lies inside the countdown to 4320, but no caesura stands there, so the lookup
        // throws.
        counter.GetCountdownCaesuraAtTickIndex(4000);
        FAIL() << "no caesura lies at 4000";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "There is no CountdownCaesura at requested tick index.");
    }
    struct Case {
        unsigned int tick;
        bool within;
    };
    // Countdowns [480, 1920) and [2400, 4320).
    const Case cases[] = {{100, false}, {480, true}, {1919, true}, {1920, false}, {2000, false},
                          {2400, true}, {4319, true}, {4320, false}, {7000, false}};
    for (const Case& c : cases) EXPECT_EQ(counter.HasCaesuraWithinCountdownRange(c.tick), c.within) << c.tick;
}

TEST(CountdownCaesura, CopiesKeepTheCountdownAndTheReportedFlag) {
    // The constructor trims the given ticks: 0 is dropped, and so is 1440, which comes after the
    // caesura at 960.
    CountdownCaesura original(960, {0, 480, 960, 1440});
    original.SetZeroCountHasBeenReported();
    const CountdownCaesura copy = original;
    EXPECT_EQ(copy.GetCountdownTicks(), (std::list<unsigned int>{480, 960}));
    EXPECT_TRUE(copy.GetZeroCountHasBeenReported());
    // Equality ignores the countdown ticks and the reported flag: the right side has neither, yet
    // the two are equal because their ticks match.
    EXPECT_TRUE(copy == CountdownCaesura(960, {}));
    EXPECT_EQ(copy.end(), 960u) << "sorted by end, a caesura stands at its tick";
    EXPECT_EQ(copy.code(), 'N');

    std::ostringstream text;
    copy.WriteString(text);
    // The printed range closes at the caesura's tick with a round bracket, matching
    // WithinCountdownRange, which excludes that tick.
    EXPECT_EQ(text.str(), "CountdownCaesura: tickIndex_ = 960, countdown range = [480, 960)\n");
}

}  // namespace
