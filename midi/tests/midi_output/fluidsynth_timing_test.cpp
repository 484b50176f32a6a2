// The FluidSynth render plays each record at its delta time after its block
// was sent: at its own frame of the audio, never before what an earlier
// clock left waiting, and Stop plays what waits before it silences.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/platform/error.h"
#include "midi/tests/midi_output/output_fixture.h"
#include "midi/tests/midi_output/wav_fixture.h"
#include "tests/support/temp_dir.h"

namespace fluidsynth_timing {

using midi_platform::FluidSynthSink;
using midi_platform::ShortEvent;
using namespace wav_test;

constexpr std::int64_t kMs = clock_test::kMs;
constexpr std::uint32_t kOrgan = 0x0010C0;  // program 16: sustains while held, stops at once
constexpr std::uint32_t kOn = 0x643C90;      // key 60, velocity 100
constexpr std::uint32_t kOff = 0x003C80;

std::size_t FramesOfMs(double ms) { return static_cast<std::size_t>(ms * 44.1); }

struct Step {
    std::int64_t atMs;  // since the render's start
    std::vector<ShortEvent> records;
    bool stop = false;  // Stop instead of a block
};

// Runs the steps on the manual clock, then renders to 600 ms.
Wav Render(const std::vector<Step>& steps) {
    zarn::test::TempDir dir;
    const std::string path = dir.file("render.wav");
    clock_test::InstalledClock clock;
    {
        auto sink = FluidSynthSink::OpenWav(path);
        Sender sender(*sink);
        for (const Step& step : steps) {
            clock->Set(clock_test::kStart + step.atMs * kMs);
            if (step.stop) {
                sink->Stop();
            } else {
                EXPECT_EQ(sender.Send(step.records), 0);
            }
        }
        clock->Set(clock_test::kStart + 600 * kMs);
        sink->Finish();
    }
    return ReadWav(path);
}

struct OnsetCase {
    const char* name;
    std::int64_t sentMs;
    std::uint32_t deltaMicroseconds;
    double expectedMs;  // after the onset of a note sent at 0 with delta 0
};

class FluidSynthRecordTime : public ::testing::TestWithParam<OnsetCase> {};

TEST_P(FluidSynthRecordTime, ANoteStartsAtItsDeltaTimeAfterItsBlock) {
    const OnsetCase c = GetParam();
    const auto reference = Onset(Render({{0, {{0, 0, kOrgan}, {0, 0, kOn}}}}));
    const auto onset = Onset(Render({{c.sentMs, {{0, 0, kOrgan}, {c.deltaMicroseconds, 0, kOn}}}}));
    ASSERT_TRUE(reference && onset);
    // FluidSynth starts a voice at its next block of 64 frames.
    EXPECT_NEAR(double(*onset) - double(*reference), double(FramesOfMs(c.expectedMs)), 64.0);
}

INSTANTIATE_TEST_SUITE_P(
    Render, FluidSynthRecordTime,
    ::testing::Values(OnsetCase{"five ms into its clock", 0, 5'000, 5.0},
                      OnsetCase{"nineteen ms into its clock", 0, 19'000, 19.0},
                      OnsetCase{"at once, in a block sent later", 10, 0, 10.0},
                      OnsetCase{"into the clock of a block sent later", 10, 7'000, 17.0}),
    [](const auto& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (ch == ' ' || ch == ',') ch = '_';
        }
        return name;
    });

struct OrderCase {
    const char* name;
    std::vector<Step> steps;
    bool sounds;  // the note is heard from 300 ms on
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }
void PrintTo(const OnsetCase& c, std::ostream* out) { *out << c.name; }

class FluidSynthRecordOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(FluidSynthRecordOrder, WhatWaitsPlaysInTheOrderOfTheClocks) {
    const OrderCase& c = GetParam();
    const Wav wav = Render(c.steps);
    const double rms = RmsBetween(wav, FramesOfMs(300), FramesOfMs(600));
    if (c.sounds) {
        EXPECT_GT(rms, 0.003);
    } else {
        EXPECT_LT(rms, 0.0003);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Render, FluidSynthRecordOrder,
    ::testing::Values(
        // The next clock comes before the note-off's time: it plays first,
        // so the next clock's note-on holds.
        OrderCase{"a_later_clock_plays_after_what_the_earlier_left",
                  {{0, {{0, 0, kOrgan}, {0, 0, kOn}, {30'000, 0, kOff}}}, {10, {{0, 0, kOn}}}},
                  true},
        OrderCase{"the_earlier_clock_ended_in_time",
                  {{0, {{0, 0, kOrgan}, {0, 0, kOn}, {5'000, 0, kOff}}}, {10, {{0, 0, kOn}}}},
                  true},
        // Blocks of one clock (one per port) keep their own times.
        OrderCase{"blocks_of_one_clock_keep_their_times",
                  {{0, {{0, 0, kOrgan}, {20'000, 0, kOn}}}, {0, {{0, 0, kOff}}}},
                  true},
        OrderCase{"a_note_off_after_its_note_on",
                  {{0, {{0, 0, kOrgan}, {0, 0, kOn}, {20'000, 0, kOff}}}},
                  false},
        // Stop plays the waiting note-on, then silences it.
        OrderCase{"stop_silences_what_waited", {{0, {{0, 0, kOrgan}, {100'000, 0, kOn}}}, {0, {}, true}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Live, FluidSynth's audio thread plays what waits, each message in the
// audio period it falls in. ALSA's "null" device takes the audio as fast as
// it comes.
TEST(FluidSynthLiveTime, TheAudioThreadPlaysWhatWaits) {
    midi_platform::FluidSynthOptions options;
    options.audioDriver = "alsa";
    options.audioDevice = "null";
    std::unique_ptr<FluidSynthSink> sink;
    try {
        sink = FluidSynthSink::OpenLive(options);
    } catch (const midi_platform::Error& e) {
        GTEST_SKIP() << "no ALSA null device here: " << e.what();
    }
    {
        Sender sender(*sink);
        EXPECT_EQ(sender.Send({{0, 0, kOrgan}, {0, 0, kOn}, {40'000, 0, kOff}, {80'000, 0, kOn}}), 0);
        EXPECT_EQ(sender.Send({ShortEvent{20'000, 0, 0x2040E0}}), 0);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (sink->WaitingEvents() > 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(sink->WaitingEvents(), 0u);
        sink->Stop();
    }
    sink->Finish();
}

}  // namespace fluidsynth_timing
