// What the tracker answers at a position, reached once by a seek and once by
// advancing in small steps: both ways must give the same answers.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "midi/Sources/position/how_to_play.h"
#include "midi/tests/position/position_fixture.h"

namespace {

using position_test::kClockTime;
using position_test::Song;

struct Row {
    const char* name = "";
    std::function<void(Song&)> edit = {};
    double userScale = 1.0;
    unsigned tick = 0;
    // Only what a row sets is checked.
    std::optional<std::string> bar = {}, tempo = {}, meter = {}, tempoScaleText = {}, title = {};
    std::optional<int> clocksPerClick = {}, clockNumber = {}, clicksToEnd = {}, page = {}, notated32 = {},
                       tempoInteger = {};
    std::optional<double> scale = {}, clockTime = {};
    std::optional<unsigned> nextDsp = {};
};

void NoEdit(Song&) {}

const Row kRows[] = {
    {.name = "T at 1000",
     .edit = NoEdit,
     .userScale = 1.0,
     .tick = 1000,
     .bar = "0001|03",
     .tempo = "120.00",
     .meter = "4/4",
     .title = "5 Overture",
     .clocksPerClick = 24,
     .clockNumber = 2,
     .clicksToEnd = 13,
     .page = 1},
    {.name = "tempo-scale edit 1.5 at 2000",
     .edit = [](Song& s) { s.TempoScale(1920, 3840, 1.5); },
     .userScale = 1.0,
     .tick = 2000,
     .tempo = "180.00",
     .tempoScaleText = "150%\n",
     .scale = 1.5,
     .clockTime = kClockTime / 1.5,
     .nextDsp = 3840},
    {.name = "click edit of 4 at 2000",
     .edit = [](Song& s) { s.Click(1920, 3840, 4); },
     .userScale = 1.0,
     .tick = 2000,
     .clocksPerClick = 12,
     .notated32 = 4},
    {.name = "user scale 3.0 is shown unlimited, the clock is limited",
     .edit = NoEdit,
     .userScale = 3.0,
     .tick = 1000,
     .scale = 3.0,
     .clockTime = kClockTime / 2.0,
     .nextDsp = position_test::kEndTick},
    {.name = "user scale 1.5 times an edit of 2.0 is limited everywhere",
     .edit = [](Song& s) { s.TempoScale(0, 3840, 2.0); },
     .userScale = 1.5,
     .tick = 1000,
     .tempoScaleText = "200%\n",
     .scale = 2.0,
     .clockTime = kClockTime / 2.0},
    {.name = "scale 1.254 is shown as whole percent",
     .edit = NoEdit,
     .userScale = 1.254,
     .tick = 0,
     .tempoScaleText = "125%\n"},
    {.name = "a tempo of 62.5 rounds up",
     .edit = [](Song& s) { s.timeline.GetTempos()[0].microseconds(960000); },
     .userScale = 1.0,
     .tick = 0,
     .tempo = "62.50",
     .tempoInteger = 63},
    {.name = "tempo and meter in force after changes",
     .edit = [](Song& s) { s.Tempo(1920, 400000).Meter(1920, 6, 8, 36, 8); },
     .userScale = 1.0,
     .tick = 2000,
     .tempo = "100.00",
     .meter = "6/8",
     .clocksPerClick = 36,
     .clockTime = 400000.0 / 24.0 / 1000000.0},
    {.name = "page in force",
     .edit = [](Song& s) { s.Page(0, 3).Page(1920, 4).Page(3840, 5); },
     .userScale = 1.0,
     .tick = 3000,
     .page = 4},
    {.name = "two entries at one tick: the later one is in force",
     .edit =
         [](Song& s) {
             auto& beats = s.timeline.GetBarsBeats();
             beats.clear();
             beats.push_back(TL::BarsBeats(0, 1, 1));
             beats.push_back(TL::BarsBeats(480, 1, 2));
             beats.push_back(TL::BarsBeats(480, 7, 3));
             beats.push_back(TL::BarsBeats(960, 1, 4));
         },
     .userScale = 1.0,
     .tick = 500,
     .bar = "0007|03"},
};

void Check(const Row& row, HowToPlay& tracker) {
    if (row.bar) {
        EXPECT_EQ(tracker.GetBarString(), *row.bar);
    }
    if (row.tempo) {
        EXPECT_EQ(tracker.GetTempoString(), *row.tempo);
    }
    if (row.meter) {
        EXPECT_EQ(tracker.GetMeterString(), *row.meter);
    }
    if (row.tempoScaleText) {
        EXPECT_EQ(tracker.GetTempoScaleString(), *row.tempoScaleText);
    }
    if (row.title) {
        EXPECT_EQ(tracker.GetSongTitle(), *row.title);
    }
    if (row.clocksPerClick) {
        EXPECT_EQ(tracker.GetClocksPerClick(), *row.clocksPerClick);
    }
    if (row.clockNumber) {
        EXPECT_EQ(tracker.GetClockNumber(), *row.clockNumber);
    }
    if (row.clicksToEnd) {
        EXPECT_EQ(tracker.GetClicksToSongEnd(), *row.clicksToEnd);
    }
    if (row.page) {
        EXPECT_EQ(tracker.GetPageNumberValue(), *row.page);
    }
    if (row.notated32) {
        EXPECT_EQ(tracker.GetNotated32PerClick(), *row.notated32);
    }
    if (row.tempoInteger) {
        EXPECT_EQ(tracker.GetTempoInteger(), *row.tempoInteger);
    }
    if (row.scale) {
        EXPECT_DOUBLE_EQ(tracker.GetTempoScaleValue(), *row.scale);
    }
    if (row.clockTime) {
        EXPECT_NEAR(tracker.GetClockTime(), *row.clockTime, 1e-12);
    }
    if (row.nextDsp) {
        EXPECT_EQ(tracker.GetTickIndexOfNextDspEvent(), *row.nextDsp);
    }
}

TEST(PositionValues, SeekAndAdvanceAnswerTheTable) {
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        Song song;
        row.edit(song);
        UserControls controls;
        controls.SetTempoScale(row.userScale);

        HowToPlay seeking(controls);
        song.LoadInto(seeking);
        seeking.Seek(row.tick);
        EXPECT_EQ(seeking.GetTickIndex(), row.tick);
        Check(row, seeking);

        HowToPlay stepping(controls);
        song.LoadInto(stepping);
        for (unsigned t = 0; t < row.tick; t += 70) stepping.AdvanceToTickIndex(t);
        stepping.AdvanceToTickIndex(row.tick);
        Check(row, stepping);
    }
}

}  // namespace
