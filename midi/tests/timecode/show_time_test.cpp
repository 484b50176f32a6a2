// Show time: ticks of the current song in seconds from the start of the
// show, at the written tempos, songs chained in show order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Sources/showdata/show_data.h"
#include "core/Sources/timeline/timeline.h"
#include "midi/Sources/timecode/song_time_code_reference.h"
#include "midi/Sources/timecode/time_code_converter.h"
#include "tests/support/shows/show_builder.h"

namespace {

using zarn::test::SongDef;

// 120 beats per minute at 480 ticks per quarter: 1 s every 960 ticks; the
// song ends at tick 9600, 10 s.
SongDef Steady(const std::string& number) {
    SongDef def;
    def.number = number;
    def.name = "Song " + number;
    def.ppqn = 480;
    def.length = 9600;
    def.tempos = {{0, 500000}};
    return def;
}

TEST(ShowTimeTest, TicksTurnIntoShowTimeAtTheWrittenTempos) {
    SongDef faster = Steady("2");
    faster.tempos = {{0, 500000}, {960, 250000}};
    const auto show = zarn::test::BuildShow("Show", {Steady("1"), faster});
    TimeCodeConverter converter(show);

    converter.UpdateToNewSong("1", 480);
    struct Case {
        unsigned tick;
        double seconds;
    };
    for (const Case& c : {Case{0, 0.0}, Case{960, 1.0}, Case{480, 0.5}, Case{9600, 10.0}}) {
        EXPECT_DOUBLE_EQ(converter.ConvertTickIndexToSeconds(c.tick), c.seconds) << c.tick;
    }

    // The second song starts where the first ended; from tick 960 a tick is
    // half as long.
    converter.UpdateToNewSong("2", 480);
    for (const Case& c : {Case{0, 10.0}, Case{960, 11.0}, Case{1920, 11.5}, Case{1440, 11.25}}) {
        EXPECT_DOUBLE_EQ(converter.ConvertTickIndexToSeconds(c.tick), c.seconds) << c.tick;
    }
}

TEST(ShowTimeTest, TheSecondValueOfThePairIsOneMidiClockLater) {
    SongDef def = Steady("1");
    def.tempos = {{0, 500000}, {960, 250000}};
    const auto show = zarn::test::BuildShow("Show", {def});
    TimeCodeConverter converter(show);
    converter.UpdateToNewSong("1", 480);
    for (unsigned tick : {0u, 950u, 960u, 5000u}) {
        const auto [now, clockLater] = converter.GetTimeCodeSecondsPair(tick);
        EXPECT_DOUBLE_EQ(now, converter.ConvertTickIndexToSeconds(tick));
        EXPECT_DOUBLE_EQ(clockLater, converter.ConvertTickIndexToSeconds(tick + 20));
    }
    // At the end of the tick range the clock stays on the last tick.
    const auto [now, clockLater] = converter.GetTimeCodeSecondsPair(0xFFFFFFF0u);
    EXPECT_LE(now, clockLater);
}

TEST(ShowTimeTest, SongsChainInNumericOrder) {
    const auto show = zarn::test::BuildShow("Show", {Steady("10"), Steady("2")});
    TimeCodeConverter converter(show);
    std::vector<std::pair<std::string, double>> starts;
    for (const std::string number : {"2", "10"}) {
        converter.UpdateToNewSong(number, 480);
        starts.emplace_back(number, converter.ConvertTickIndexToSeconds(0));
    }
    EXPECT_EQ(starts, (std::vector<std::pair<std::string, double>>{{"2", 0.0}, {"10", 10.0}}));
}

TEST(ShowTimeTest, TwoTemposAtOneTickLetNoTimePass) {
    TL::Timeline timeline;
    timeline.SetMidiEndTicks(1920);
    timeline.GetTempos().push_back(TL::Tempo(0, 500000));
    timeline.GetTempos().push_back(TL::Tempo(960, 1000000));
    timeline.GetTempos().push_back(TL::Tempo(960, 250000));
    const SongTimeCodeReference song(2.0, timeline, 480);
    EXPECT_DOUBLE_EQ(song.GetTimeCodeAtTickIndex(960).GetSeconds(), 3.0);
    EXPECT_DOUBLE_EQ(song.GetTimeCodeAtTickIndex(1920).GetSeconds(), 3.5);
    EXPECT_DOUBLE_EQ(song.GetTimeCodeAtTickIndex(1920).GetSecondsPerTick(), 250000.0 / 480 / 1e6);
    EXPECT_EQ(song.GetTimeCodeAtTickIndex(1234).GetTickIndex(), 1234u);
    EXPECT_DOUBLE_EQ(song.GetSongEndSeconds(), 3.5);
}

TEST(ShowTimeTest, TemposOutOfOrderAreTakenInTickOrder) {
    TL::Timeline timeline;
    timeline.SetMidiEndTicks(1920);
    timeline.GetTempos().push_back(TL::Tempo(960, 250000));
    timeline.GetTempos().push_back(TL::Tempo(0, 500000));
    const SongTimeCodeReference song(0.0, timeline, 480);
    EXPECT_DOUBLE_EQ(song.GetTimeCodeAtTickIndex(1920).GetSeconds(), 1.5);
}

TEST(ShowTimeTest, ConversionsWithoutASongOrItsTemposStayAtTheirStart) {
    SongDef late = Steady("2");
    const auto show = zarn::test::BuildShow("Show", {Steady("1"), late, Steady("3")});
    // Song 2 loses its tempos; time then starts at tick 480 of song 3.
    show.GetSongs().at("2")->GetTimeline().GetTempos().clear();
    show.GetSongs().at("3")->GetTimeline().GetTempos().clear();
    show.GetSongs().at("3")->GetTimeline().GetTempos().push_back(TL::Tempo(480, 500000));
    TimeCodeConverter converter(show);

    // Before any song is chosen.
    EXPECT_EQ(converter.ConvertTickIndexToSeconds(960), 0.0);
    EXPECT_EQ(converter.GetTimeCodeSecondsPair(960), (std::pair<double, double>{0.0, 0.0}));

    // A song the show lacks: an empty song where every tick is at 0 s.
    converter.UpdateToNewSong("99", 480);
    EXPECT_EQ(converter.ConvertTickIndexToSeconds(960), 0.0);

    // A song without tempos lasts no time.
    converter.UpdateToNewSong("2", 480);
    EXPECT_DOUBLE_EQ(converter.ConvertTickIndexToSeconds(0), 10.0);
    EXPECT_DOUBLE_EQ(converter.ConvertTickIndexToSeconds(9600), 10.0);

    // Before the first tempo, the first tempo's time.
    converter.UpdateToNewSong("3", 480);
    EXPECT_DOUBLE_EQ(converter.ConvertTickIndexToSeconds(0), 10.0);
    EXPECT_DOUBLE_EQ(converter.ConvertTickIndexToSeconds(480), 10.0);
    EXPECT_DOUBLE_EQ(converter.ConvertTickIndexToSeconds(1440), 11.0);
}

TEST(ShowTimeTest, ACopyConvertsOnItsOwnReference) {
    const auto show = zarn::test::BuildShow("Show", {Steady("1"), Steady("2")});
    auto original = std::make_unique<TimeCodeConverter>(show);
    original->UpdateToNewSong("2", 480);
    const TimeCodeConverter copy(*original);
    TimeCodeConverter assigned(show);
    assigned = *original;
    TimeCodeConverter moved(std::move(*original));
    original.reset();
    for (const TimeCodeConverter* c : std::vector<const TimeCodeConverter*>{&copy, &assigned, &moved}) {
        EXPECT_DOUBLE_EQ(c->ConvertTickIndexToSeconds(960), 11.0);
        EXPECT_DOUBLE_EQ(c->GetTimeCodeSecondsPair(960).second, 11.0 + 20.0 / 960.0);
    }
}

}  // namespace
