/*
 * Builds indexes from short lists of tick, bar name and beat number, then checks the nearest
 * record, the bars with their beats, and the input the constructor refuses. Records turns the
 * plain structs into the sequence the constructor takes, so a case can be written as a small
 * table. A bar starts at a record whose beat is 1, and the records after it belong to that bar
 * until the next such start.
 */
#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace zarn::qt {
namespace {

struct Record {
    uint32_t tick;
    std::string bar;
    uint32_t beat;
};

TL::TimelineSequence<TL::BarsBeats> Records(const std::vector<Record>& records) {
    TL::TimelineSequence<TL::BarsBeats> sequence;
    for (const Record& r : records) sequence.push_back(TL::BarsBeats(r.tick, r.bar, r.beat));
    return sequence;
}

struct NearestCase {
    const char* name;
    std::vector<uint32_t> ticks;
    uint32_t t;
    uint32_t expected;
};

class NearestPositionTest : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestPositionTest, SnapsToTheNearestRecordAndTheEarlierOnATie) {
    std::vector<Record> records;
    uint32_t beat = 1;
    // The beats count on from 1, so each list forms one bar and only its first record is a bar
    // start.
    for (uint32_t tick : GetParam().ticks) records.push_back({tick, "1", beat++});
    const BarsBeatsEventSequence index(Records(records));
    EXPECT_EQ(index.NearestPosition(GetParam().t), GetParam().expected);
}

// Tick 240 is 240 away from both 0 and 480, so the earlier wins; 241 is only 239 from 480 and goes
// there. Ticks outside the records snap to the first or last one, and an empty index answers 0
// whatever the tick.
INSTANTIATE_TEST_SUITE_P(
    Table, NearestPositionTest,
    ::testing::Values(NearestCase{"tie_goes_to_the_earlier", {0, 480, 960}, 240, 0},
                      NearestCase{"past_the_half", {0, 480, 960}, 241, 480},
                      NearestCase{"on_a_record", {0, 480, 960}, 960, 960},
                      NearestCase{"past_the_last", {0, 480, 960}, 5000, 960},
                      NearestCase{"zero_on_the_first", {0, 480, 960}, 0, 0},
                      NearestCase{"one_record_before_it", {100}, 0, 100},
                      NearestCase{"one_record_far_after_it", {100}, 1000000, 100},
                      NearestCase{"before_the_first", {100, 200}, 10, 100},
                      NearestCase{"no_records", {}, 777, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BarsBeatsIndexTest, BarsAreIndexedInOrderWithTheirBeats) {
    const BarsBeatsEventSequence index(Records({{0, "1", 1}, {480, "1", 2}, {960, "2a", 1}, {1440, "2a", 2},
                                                {1680, "2a", 2}}));
    ASSERT_EQ(index.BarCount(), 2u);
    const BarEntry first = index.BarAt(0);
    EXPECT_EQ(first.startTick, 0u);
    EXPECT_EQ(first.barName, "1");
    EXPECT_EQ(first.beatNames, (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(first.BeatTick("2"), 480u);
    const BarEntry second = index.BarAt(1);
    EXPECT_EQ(second.barName, "2a");
    // A repeated beat name is listed twice and keeps the later tick.
    EXPECT_EQ(second.beatNames, (std::vector<std::string>{"1", "2", "2"}));
    EXPECT_EQ(second.BeatTick("2"), 1680u);
    // Asking for a beat the bar does not have throws and does not return a tick that could pass
    // for a real one.
    EXPECT_THROW(second.BeatTick("3"), std::out_of_range);
    // size counts records, not distinct beats: two in the first bar and three in the second, with
    // the repeated beat included.
    EXPECT_EQ(index.size(), 5u);
}

TEST(BarsBeatsIndexTest, BeatsBeforeTheFirstBarStartFormAnUnknownBar) {
    // The first record is beat 3, so no bar has started yet. Its own name "0" is dropped for
    // "Unk", but its tick and beat are kept.
    const BarsBeatsEventSequence index(Records({{0, "0", 3}, {480, "1", 1}}));
    ASSERT_EQ(index.BarCount(), 2u);
    EXPECT_EQ(index.BarAt(0).barName, "Unk");
    EXPECT_EQ(index.BarAt(0).startTick, 0u);
    EXPECT_EQ(index.BarAt(0).beatNames, std::vector<std::string>{"3"});
    EXPECT_EQ(index.BarAt(1).startTick, 480u);
}

TEST(BarsBeatsIndexTest, TwoBarsStartingOnOneTickAreRefused) {
    try {
        BarsBeatsEventSequence index(Records({{0, "1", 1}, {480, "2", 1}, {480, "3", 1}}));
        // Reached only if the constructor accepts two bar starts on tick 480. The try block is
        // used so that the message can be checked as well as the type.
        FAIL() << "built";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "barBeat with duplicate tick index.");
    }
}

}  // namespace
}  // namespace zarn::qt
