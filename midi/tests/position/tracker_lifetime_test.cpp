// Copies and moves of a tracker, the tracker before any song, broken song
// data, and the listing of the DSP edits.
#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "kit/cout_buffer.h"
#include "midi/Sources/position/how_to_play.h"
#include "midi/tests/position/position_fixture.h"

namespace {

using position_test::kEndTick;
using position_test::Song;

// Standard output of a scope, for the warnings printed through kit::CoutBuffer.
class CapturedStdout {
public:
    CapturedStdout() : previous_(std::cout.rdbuf(text_.rdbuf())) {}
    ~CapturedStdout() { std::cout.rdbuf(previous_); }
    std::string Text() const { return text_.str(); }

private:
    std::ostringstream text_;
    std::streambuf* previous_;
};

TEST(TrackerLifetime, CopiesAndMovesKeepTheirPositionsAfterTheOriginalIsGone) {
    UserControls controls;
    Song song;
    song.Marker(480, "A").Marker(2400, "B").Click(1920, 3840, 4).TempoScale(1920, 3840, 1.5);
    // Final, so deleting it through its own type is plainly safe: the
    // tracker's destructor is not virtual.
    struct OwnedTracker final : HowToPlay {
        using HowToPlay::HowToPlay;
    };
    auto original = std::make_unique<OwnedTracker>(controls);
    song.LoadInto(*original);
    original->AdvanceToTickIndex(2500);

    HowToPlay copy(*original);
    HowToPlay staging(*original);
    HowToPlay moved(std::move(staging));
    original.reset();

    for (HowToPlay* tracker : {&copy, &moved}) {
        SCOPED_TRACE(tracker == &copy ? "copy" : "moved");
        EXPECT_EQ(tracker->GetTickIndex(), 2500u);
        EXPECT_EQ(tracker->GetBarString(), "0002|02");
        EXPECT_EQ(tracker->GetMarkerString(), "B");
        EXPECT_EQ(tracker->GetClocksPerClick(), 12);
        EXPECT_EQ(tracker->GetTempoScaleString(), "150%\n");
        // Stepping on works from the copied positions.
        tracker->AdvanceToTickIndex(4000);
        EXPECT_EQ(tracker->GetBarString(), "0003|01");
        EXPECT_TRUE(tracker->UpdateBar());
        EXPECT_EQ(tracker->GetClocksPerClick(), 24);
    }
}

TEST(TrackerLifetime, BeforeAnySongItAnswersForAnEmptyBar) {
    UserControls controls;
    HowToPlay tracker(controls);
    tracker.AdvanceToTickIndex(100);
    EXPECT_EQ(tracker.GetTickIndex(), 0u);
    EXPECT_EQ(tracker.GetBarString(), "0001|01");
    EXPECT_EQ(tracker.GetTempoString(), "120.00");
    EXPECT_EQ(tracker.GetMeterString(), "4/4");
    EXPECT_EQ(tracker.GetClockNumber(), 0);
    EXPECT_EQ(tracker.GetClicksToSongEnd(), 0);
    EXPECT_THROW(tracker.GetNextMeasureTickIndex(0), HowToPlay::SongEnd);
}

TEST(TrackerLifetime, MissingTimelineSequencesGetDefaultsAndAWarning) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song = Song::Empty();
    song.Click(480, 960, 4);
    std::string output;
    {
        CapturedStdout captured;
        song.LoadInto(tracker);
        output = captured.Text();
    }
    for (const char* what : {"tempo", "meter", "key", "bars and beats"}) {
        EXPECT_NE(output.find(std::string("WARNING: song 5 has no ") + what + ";"), std::string::npos) << output;
    }

    EXPECT_EQ(tracker.GetTempoString(), "120.00");
    EXPECT_EQ(tracker.GetMeterString(), "4/4");
    EXPECT_EQ(tracker.GetKeyString(), "C Major");
    EXPECT_EQ(tracker.GetBarString(), "0001|01");
    EXPECT_EQ(tracker.GetNotated32PerClick(), 8);
    tracker.AdvanceToTickIndex(500);
    EXPECT_EQ(tracker.GetClocksPerClick(), 12);
    EXPECT_EQ(tracker.GetClockNumber(), 25 % 12);
    EXPECT_EQ(tracker.GetClockNumberAtTickIndex(500), 25 % 12);
    // The default beat and the click edit's subdivision at 720.
    EXPECT_EQ(tracker.GetClicksToSongEnd(), 1);
    EXPECT_EQ(tracker.GetPreviousMeasureTickIndex(500), 0u);
    EXPECT_THROW(tracker.GetNextMeasureTickIndex(500), HowToPlay::SongEnd);

    // A complete song prints nothing.
    CapturedStdout captured;
    Song().LoadInto(tracker);
    EXPECT_EQ(captured.Text(), "");
}

// Values that would divide by zero in the clock arithmetic.
TEST(TrackerLifetime, DegenerateMetersAndClicksDoNotDivideByZero) {
    struct Case {
        const char* name;
        uint8_t clocksPerClick;
        uint8_t per32;
        int clickValue;
        int expectedClocksPerClick;
    };
    const Case cases[] = {
        {"no 32nds per quarter: a click edit cannot scale", 24, 0, 4, 24},
        {"no clocks per click", 0, 8, 8, 24},
        // The meter's clicks stand for a click edit that has no length.
        {"a click of length 0", 24, 8, 0, 24},
        {"a negative click", 24, 8, -4, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserControls controls;
        HowToPlay tracker(controls);
        Song song;
        song.timeline.GetMeters()[0] = TL::Meter(0, 4, 4, c.clocksPerClick, c.per32);
        song.Click(0, kEndTick, c.clickValue);
        song.LoadInto(tracker);
        tracker.AdvanceToTickIndex(1000);
        EXPECT_EQ(tracker.GetClocksPerClick(), c.expectedClocksPerClick);
        EXPECT_GE(tracker.GetClockNumber(), 0);
        EXPECT_GE(tracker.GetClockNumberAtTickIndex(1000), 0);
        EXPECT_EQ(tracker.GetClocksPerClickAtTickIndex(1000), c.expectedClocksPerClick);
        tracker.GetTempoInteger();
        tracker.GetTempoString();
    }
}

TEST(TrackerLifetime, DspEventListing) {
    UserControls controls;
    HowToPlay tracker(controls);
    Song song;
    song.Transpose(960, 1920, 2).TempoScale(1920, 2880, 1.5).TempoScale(3840, 4800, 0.75);
    song.LoadInto(tracker);

    std::ostringstream text;
    {
        kit::CoutBuffer out(text);
        tracker.WriteDspEvents(out);
    }
    std::istringstream lines(text.str());
    std::string line;
    std::vector<std::string> all;
    while (std::getline(lines, line)) all.push_back(line);
    ASSERT_EQ(all.size(), 8u) << text.str();
    EXPECT_EQ(all[0], "HowToPlay dsp events:");
    EXPECT_EQ(all[1], "Transpositions:");
    // Each sequence lists itself one tab in and its edits two tabs in.
    EXPECT_EQ(all[2].rfind("\tTransposeSequence(", 0), 0u) << all[2];
    EXPECT_EQ(all[3].rfind("\t\t", 0), 0u);
    EXPECT_EQ(all[4], "Tempo Scales:");
    EXPECT_NE(all[5].find("event count = 2"), std::string::npos) << all[5];
    EXPECT_EQ(all[6].rfind("\t\t", 0), 0u);
    EXPECT_EQ(all[7].rfind("\t\t", 0), 0u);

    // Without a sink it goes to standard output.
    CapturedStdout captured;
    tracker.WriteDspEvents();
    EXPECT_EQ(captured.Text(), text.str());
}

}  // namespace
