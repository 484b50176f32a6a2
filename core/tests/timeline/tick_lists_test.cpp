// Bar and beat tick lists, and the subdivisions that click edits add.
#include <gtest/gtest.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/timeline/tick_lists.h"
#include "core/Sources/timeline/timeline.h"
#include "core/tests/timeline/timeline_test_support.h"

namespace {

using Ticks = std::list<uint32_t>;

// Beats every 480 ticks, bar lines every 1920, no meter yet.
TL::Timeline Bars(uint32_t bars) {
    TL::Timeline timeline;
    timeline_test::FillBars(timeline, bars);
    return timeline;
}

// 4/4 at ppqn 480.
TL::Timeline FourFour(uint32_t bars) {
    TL::Timeline timeline = Bars(bars);
    timeline.GetMeters().push_back(TL::Meter(0, 4, 4, 24, 8));
    return timeline;
}

TEST(BarAndBeatTicks, WalkUpToTheLimit) {
    const TL::Timeline timeline = FourFour(3);
    const auto& bars = timeline.GetBarsBeats();
    EXPECT_EQ(TL::CreateBarTicks(bars, 1919), (Ticks{0}));
    EXPECT_EQ(TL::CreateBarTicks(bars, 1920), (Ticks{0, 1920}));  // an entry at the limit counts
    EXPECT_EQ(TL::CreateBarTicks(bars, 0xFFFFFFFF), (Ticks{0, 1920, 3840}));
    EXPECT_EQ(TL::CreateBeatTicks(bars, 960), (Ticks{0, 480, 960}));
    EXPECT_EQ(TL::CreateBeatTicks(bars, 5280).size(), 12u);
    EXPECT_EQ(TL::CreateBeatTicks(TL::TimelineSequence<TL::BarsBeats>(), 5000), Ticks{});

    // The walk stops at the first entry past the limit, in sequence order.
    TL::TimelineSequence<TL::BarsBeats> unordered;
    for (uint32_t tick : {0u, 5000u, 480u}) unordered.push_back(TL::BarsBeats(tick, 1, 1));
    EXPECT_EQ(TL::CreateBeatTicks(unordered, 1000), (Ticks{0}));
}

struct ClickCase {
    const char* what;
    std::vector<CL::Click> clicks;
    std::vector<TL::Meter> meters;
    uint32_t limit;
    uint32_t ppqn;
    Ticks added;  // besides the beats up to the limit
};

Ticks Merged(Ticks beats, Ticks added) {
    beats.merge(added);
    return beats;
}

TEST(ClickSubdivisions, Table) {
    const TL::Meter fourFour(0, 4, 4, 24, 8);
    const ClickCase cases[] = {
        {"eighths from 960 to 1920", {CL::Click(960, 1920, "", 4)}, {fourFour}, 3840, 480, {1200, 1440, 1680}},
        {"starting at the limit adds nothing", {CL::Click(3840, 4800, "", 4)}, {fourFour}, 3840, 480, {}},
        {"later edits stop at the first at the limit",
         {CL::Click(3840, 4800, "", 4), CL::Click(960, 1920, "", 4)},
         {fourFour},
         3840,
         480,
         {}},
        {"ending before the first step adds nothing", {CL::Click(960, 1200, "", 4)}, {fourFour}, 3840, 480, {}},
        {"out of tick order",
         {CL::Click(2880, 3840, "", 4), CL::Click(960, 1440, "", 2)},
         {fourFour},
         3840,
         480,
         {1080, 1200, 1320, 3120, 3360, 3600}},
        {"stops once past the limit, the limit itself included",
         {CL::Click(3360, 5000, "", 4)},
         {fourFour},
         3840,
         480,
         {3600, 3840}},
        {"the first step is taken even past the limit", {CL::Click(3700, 5000, "", 4)}, {fourFour}, 3840, 480, {3940}},
        {"the meter in force at the start sets the step",
         {CL::Click(0, 960, "", 4), CL::Click(1920, 2880, "", 4)},
         {fourFour, TL::Meter(1920, 6, 8, 36, 16)},
         3840,
         480,
         {240, 480, 720, 2040, 2160, 2280, 2400, 2520, 2640, 2760}},
        {"before the first meter nothing is added",
         {CL::Click(0, 960, "", 4), CL::Click(1920, 2400, "", 4)},
         {TL::Meter(1920, 4, 4, 24, 8)},
         3840,
         480,
         {2160}},
        {"no meters at all", {CL::Click(0, 960, "", 4)}, {}, 3840, 480, {}},
        // A step of 0 would never advance.
        {"ppqn below 24", {CL::Click(0, 960, "", 4)}, {fourFour}, 3840, 12, {}},
        {"click length x 24 below the 32nds per quarter",
         {CL::Click(0, 960, "", 1)},
         {TL::Meter(0, 4, 4, 24, 32)},
         3840,
         480,
         {}},
        {"no 32nds per quarter", {CL::Click(0, 960, "", 4)}, {TL::Meter(0, 4, 4, 24, 0)}, 3840, 480, {}},
        {"length 0", {CL::Click(0, 960, "", 0)}, {fourFour}, 3840, 480, {}},
        {"negative length", {CL::Click(0, 960, "", -4)}, {fourFour}, 3840, 480, {}},
    };
    for (const auto& c : cases) {
        TL::Timeline timeline = Bars(3);
        for (const auto& meter : c.meters) timeline.GetMeters().push_back(meter);
        CL::ChangeLogSequence<CL::Click> clicks;
        for (const auto& click : c.clicks) clicks.push_back(click);
        const Ticks got =
            TL::CreateBeatTicks(timeline.GetBarsBeats(), clicks, timeline.GetMeters(), c.limit, c.ppqn);
        EXPECT_EQ(got, Merged(TL::CreateBeatTicks(timeline.GetBarsBeats(), c.limit), c.added)) << c.what;
    }
}

TEST(ClickSubdivisions, ExampleListInFull) {
    const TL::Timeline timeline = FourFour(3);
    CL::ChangeLogSequence<CL::Click> clicks;
    clicks.push_back(CL::Click(960, 1920, "", 4));
    EXPECT_EQ(TL::CreateBeatTicks(timeline.GetBarsBeats(), clicks, timeline.GetMeters(), 3840, 480),
              (Ticks{0, 480, 960, 1200, 1440, 1440, 1680, 1920, 2400, 2880, 3360, 3840}));
}

// Ticks near the top of the range: the next tick must not wrap to a small
// number and go round again.
TEST(ClickSubdivisions, NeverWrapsPastTheLastTick) {
    TL::TimelineSequence<TL::Meter> meters;
    meters.push_back(TL::Meter(0, 4, 4, 24, 8));
    const TL::TimelineSequence<TL::BarsBeats> noBars;
    CL::ChangeLogSequence<CL::Click> clicks;

    // step 240: 4294967240, then 4294967480 would wrap.
    clicks.push_back(CL::Click(4294967000u, 4294967295u, "", 4));
    EXPECT_EQ(TL::CreateBeatTicks(noBars, clicks, meters, 4294967295u, 480), (Ticks{4294967240u}));

    // step (1 x 24 div 8) x (4294967295 div 24) = 536870910, whole range.
    clicks.clear();
    clicks.push_back(CL::Click(0, 4294967295u, "", 1));
    Ticks expected;
    for (uint32_t i = 1; i <= 7; ++i) expected.push_back(i * 536870910u);
    expected.push_back(4294967280u);
    EXPECT_EQ(TL::CreateBeatTicks(noBars, clicks, meters, 4294967295u, 4294967295u), expected);

    // A step beyond 32 bits adds nothing.
    clicks.clear();
    clicks.push_back(CL::Click(0, 4294967295u, "", 2147483647));
    EXPECT_EQ(TL::CreateBeatTicks(noBars, clicks, meters, 4294967295u, 4294967295u), Ticks{});
}

}  // namespace
