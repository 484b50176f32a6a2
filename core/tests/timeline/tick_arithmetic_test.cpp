// Tempo and meter conversions, the click lengths of a meter and the
// timeline's tick queries.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/Sources/timeline/allowed_click_values.h"
#include "core/Sources/timeline/meter.h"
#include "core/Sources/timeline/tempo.h"
#include "core/Sources/timeline/timeline.h"

namespace {

using Values = std::vector<int>;

TEST(ClickValues, TableIsAscendingAndFixed) {
    EXPECT_EQ(TL::allowed_click_values, (Values{1, 2, 3, 4, 6, 7, 8, 12, 14, 15, 16, 24, 28, 30, 31, 32}));
}

TEST(MeterArithmetic, Table) {
    const struct {
        uint8_t num, den, clocks, per32;
        double beatsPerMeasure;
        unsigned notatedPerClick;
        uint32_t ticksPerBeat480;
        Values clickValues;
    } cases[] = {
        {4, 4, 24, 8, 4.0, 8, 480, {1, 2, 4, 8, 16}},
        {3, 4, 24, 8, 3.0, 8, 480, {1, 2, 3, 4, 6, 8, 12}},
        {6, 8, 36, 8, 2.0, 12, 720, {1, 2, 3, 4, 6, 8, 12, 24}},
        {6, 8, 12, 8, 6.0, 4, 240, {1, 2, 3, 4, 6, 8}},
        {5, 4, 24, 8, 5.0, 8, 480, {1, 2, 4, 8}},
        {7, 8, 12, 8, 7.0, 4, 240, {1, 2, 4, 7}},
        {12, 8, 36, 8, 4.0, 12, 720, {1, 2, 3, 4, 6, 8, 12, 16, 24}},
        {2, 2, 48, 8, 2.0, 16, 960, {1, 2, 4, 8, 16, 32}},
        {4, 4, 10, 8, 4 * 24.0 / 10, 3, 200, {1, 2, 4}},  // 3.33 notated 32nds rounds to 3
        {4, 4, 9, 8, 4 * 24.0 / 9, 3, 180, {1, 2, 4}},    // 3.0
        {4, 4, 15, 8, 4 * 24.0 / 15, 5, 300, {1, 2, 4, 8}},  // 5.0: ticks 300
        {4, 4, 1, 8, 96.0, 0, 20, {}},                    // 0.33 rounds to 0: no click length
        // A bar of 0 notated 32nds (denominator 64) is divided by every length.
        {4, 64, 24, 8, 0.0, 8, 480, {1, 2, 3, 4, 6, 7, 8, 12, 14, 15, 16}},
    };
    for (const auto& c : cases) {
        const TL::Meter meter(0, c.num, c.den, c.clocks, c.per32);
        const std::string name = std::to_string(c.num) + "/" + std::to_string(c.den) + " at " +
                                 std::to_string(c.clocks) + " clocks";
        EXPECT_DOUBLE_EQ(meter.beats_per_measure(), c.beatsPerMeasure) << name;
        EXPECT_EQ(meter.notated_32_per_click(), c.notatedPerClick) << name;
        EXPECT_EQ(meter.ticks_per_beat(480), c.ticksPerBeat480) << name;
        EXPECT_EQ(meter.get_click_values(), c.clickValues) << name;
    }
    EXPECT_DOUBLE_EQ(TL::Meter(0, 6, 8, 36, 8).GetBeatsPerMeasure(12), 6.0);
    EXPECT_DOUBLE_EQ(TL::Meter(0, 6, 8, 36, 8).GetBeatsPerMeasure(36), 2.0);
    // Ticks per click round half away from zero: 1 x 12 / 24 = 0.5.
    EXPECT_EQ(TL::Meter(0, 4, 4, 1, 8).ticks_per_beat(12), 1u);
}

// Meters built in code can still hold zeros: no integer division by zero and
// no undefined conversion, only inf or NaN where the result is a double.
TEST(MeterArithmetic, ZeroFieldsStayDefined) {
    const TL::Meter noDenominator(0, 4, 0, 24, 8);
    EXPECT_EQ(noDenominator.beats_per_measure(), 0.0);  // 32 div 0 counts as 0
    EXPECT_EQ(noDenominator.get_click_values(), (Values{1, 2, 3, 4, 6, 7, 8, 12, 14, 15, 16}));
    const TL::Meter noClocks(0, 4, 4, 0, 8);
    EXPECT_TRUE(std::isinf(noClocks.beats_per_measure()));
    EXPECT_EQ(noClocks.notated_32_per_click(), 0u);
    EXPECT_EQ(noClocks.ticks_per_beat(480), 0u);
    EXPECT_EQ(noClocks.get_click_values(), Values{});
    const TL::Meter noQuarter(0, 4, 4, 24, 0);
    EXPECT_TRUE(std::isinf(noQuarter.beats_per_measure()));
    EXPECT_EQ(noQuarter.get_click_values(), Values{});
    EXPECT_TRUE(std::isnan(TL::Meter().beats_per_measure()));
    EXPECT_TRUE(std::isinf(TL::Meter(0, 4, 4, 24, 8).GetBeatsPerMeasure(0)));
    // 255 / 24 x 255 = 2709 notated 32nds does not fit a byte: the largest byte.
    EXPECT_EQ(TL::Meter(0, 4, 4, 255, 255).notated_32_per_click(), 255u);
}

TEST(TempoArithmetic, Table) {
    const TL::Tempo tempo(0, 500000);
    EXPECT_DOUBLE_EQ(tempo.bpm(24), 120.0);
    EXPECT_DOUBLE_EQ(tempo.bpm(36), 80.0);
    EXPECT_DOUBLE_EQ(tempo.bpm(12), 240.0);
    EXPECT_EQ(tempo.micros_per_clock(480), 25000u);
    EXPECT_EQ(tempo.micros_per_clock(96), 125000u);
    EXPECT_EQ(tempo.nanos_per_tick(480), 1041667u);  // 1041666.67
    EXPECT_EQ(tempo.nanos_per_tick(960), 520833u);   // 520833.33
    EXPECT_DOUBLE_EQ(tempo.tick_time(480), 500000.0 / 480 / 1000000.0);
    EXPECT_DOUBLE_EQ(tempo.seconds_per_clock(), 500000.0 / 24.0 / 1000000.0);

    // Halves round away from zero, not to even.
    EXPECT_EQ(TL::Tempo(0, 1).micros_per_clock(48), 1u);    // 0.5
    EXPECT_EQ(TL::Tempo(0, 5).micros_per_clock(48), 3u);    // 2.5
    EXPECT_EQ(TL::Tempo(0, 1).nanos_per_tick(2000), 1u);    // 0.5
}

TEST(TempoArithmetic, ZeroesStayDefined) {
    const TL::Tempo none(0, 0);
    EXPECT_TRUE(std::isinf(none.bpm(24)));
    EXPECT_EQ(none.micros_per_clock(480), 0u);
    EXPECT_EQ(none.micros_per_clock(0), 0u);  // 0 / 0
    EXPECT_EQ(TL::Tempo(0, 500000).micros_per_clock(0), 4294967295u);
    EXPECT_EQ(TL::Tempo(0, 500000).nanos_per_tick(0), 4294967295u);
    EXPECT_TRUE(std::isinf(TL::Tempo(0, 500000).bpm(0)));
    // The largest tempo at ppqn 1 does not fit 32 bits either.
    EXPECT_EQ(TL::Tempo(0, 4294967295u).micros_per_clock(1), 4294967295u);
}

TL::Timeline WithMeters(std::initializer_list<TL::Meter> meters) {
    TL::Timeline timeline;
    for (const auto& meter : meters) timeline.GetMeters().push_back(meter);
    return timeline;
}

TEST(TimelineQueries, ClickValuesFollowTheMeterInForce) {
    const TL::Timeline timeline =
        WithMeters({TL::Meter(480, 4, 4, 24, 8), TL::Meter(1920, 3, 4, 24, 8), TL::Meter(4800, 7, 8, 12, 8)});
    const Values fourFour{1, 2, 4, 8, 16}, threeFour{1, 2, 3, 4, 6, 8, 12}, sevenEight{1, 2, 4, 7};
    const struct {
        uint32_t tick;
        Values values;
    } cases[] = {
        {0, {}},  // before the first meter
        {479, {}},
        {480, fourFour},
        {1919, fourFour},
        {1920, threeFour},  // a change counts from its own tick
        {4799, threeFour},
        {4800, sevenEight},
        {4294967295u, sevenEight},
    };
    for (const auto& c : cases) EXPECT_EQ(timeline.GetAllowedClickValuesAtTickIndex(c.tick), c.values) << c.tick;
    EXPECT_EQ(TL::Timeline().GetAllowedClickValuesAtTickIndex(0), Values{});
}

TEST(TimelineQueries, SongStartsOneBarOfTheFirstMeterIn) {
    const struct {
        TL::Timeline timeline;
        uint32_t ppqn, start;
    } cases[] = {
        {WithMeters({TL::Meter(0, 4, 4, 24, 8)}), 480, 1920},
        {WithMeters({TL::Meter(0, 6, 8, 36, 8)}), 480, 1440},
        {WithMeters({TL::Meter(0, 3, 4, 24, 8), TL::Meter(0, 4, 4, 24, 8)}), 96, 288},
        {WithMeters({TL::Meter(960, 2, 2, 48, 8)}), 480, 1920},  // whatever its tick
        {WithMeters({TL::Meter(0, 4, 4, 9, 8)}), 100, 405},      // 38 (37.5 rounded) x 10.67, truncated
        {WithMeters({TL::Meter(0, 4, 4, 0, 8)}), 480, 0},        // 0 x inf is NaN: 0
        {TL::Timeline(), 480, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(c.timeline.GetSongStartTickIndex(c.ppqn), c.start);
}

}  // namespace
