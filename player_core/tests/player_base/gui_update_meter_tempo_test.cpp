// The tempo the window shows is counted in beats of the meter in force (a
// dotted quarter in 6/8). Playing across a meter change that counts another
// beat must show the new figure although the tempo itself did not change.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gui_bus.h"
#include "gui_update_fixture.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace player_test {
namespace {

using zarn::test::MeterDef;

constexpr unsigned int kChange = 3840;  // the bar line where the second meter starts

struct Case {
    const char* name;
    MeterDef first;
    MeterDef second;
    std::vector<std::string> tempos;  // the tempo texts sent, in order
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GuiUpdateMeterTempo : public ::testing::TestWithParam<Case> {};

TEST_P(GuiUpdateMeterTempo, TheTempoShownFollowsTheBeatOfTheMeter) {
    const Case& c = GetParam();
    // 100 quarters a minute throughout.
    zarn_midi::ShowData show = zarn::test::BuildShow(
        "Show", {zarn::test::SongDef{.number = "1",
                                     .name = "Finale",
                                     .ppqn = 480,
                                     .length = 7680,
                                     .meters = {{0, c.first}, {kChange, c.second}},
                                     .tempos = {{0, 600000}}}});
    CL::ChangeLog log = zarn::test::ChangeLogBuilder("Show").Song("1", "Finale", 480, 7680).Build();
    GuiBus bus;
    RunRounds(bus, show, log, {0, 1920, kChange, kChange + 480, 7000});

    std::vector<std::string> tempos;
    for (const GuiEvent& e : bus.DrainOf(kTempo)) tempos.push_back(e.text);
    EXPECT_EQ(tempos, c.tempos);
}

INSTANTIATE_TEST_SUITE_P(
    Meters, GuiUpdateMeterTempo,
    ::testing::Values(
        Case{"SixEightToFourFour", {6, 8, 36, 8}, {4, 4, 24, 8}, {"66.67", "100.00"}},
        Case{"FourFourToSixEight", {4, 4, 24, 8}, {6, 8, 36, 8}, {"100.00", "66.67"}},
        // Another meter with the same beat: the figure stands, nothing more is sent.
        Case{"FourFourToThreeFour", {4, 4, 24, 8}, {3, 4, 24, 8}, {"100.00"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace player_test
