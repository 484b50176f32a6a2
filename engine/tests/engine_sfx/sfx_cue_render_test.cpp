// The renderer's sound-effect cues on the manual clock, against a recording
// SfxCues: which cue is called, for which event, after which delay (its
// place inside its MIDI clock), and when on the layer's clock. Song "1": 20
// ms a MIDI clock (20 ticks) from tick 1920; a cue is called when its
// buffer is heard, at its place in that buffer's clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/song_log.h"
#include "engine/tests/engine/engine_rig.h"
#include "engine/tests/engine_sfx/sfx_cue_support.h"

namespace engine_test {
namespace {

constexpr std::int64_t kMs = 1'000'000;

// When tick t is heard, in ms after Play: the rig's first clock, which plays
// the song's first buffer, comes a clock after Play.
constexpr double HeardMs(unsigned int tick) { return static_cast<double>(tick) - 1920.0 + 20.0; }

struct Harness {
    explicit Harness(const CL::ChangeLog& log) : rig(log, timers) { rig.Engine().SetSfxCues(cues); }

    // Steps until the tick is heard, firing the cues due after each step.
    void PlayTo(unsigned int tick, int limit = 900) {
        for (int i = 0; i < limit && rig.Engine().GetHeardTick() < tick && rig.Engine().IsRunning(); ++i) {
            rig.Step();
            timers->FireDue();
        }
        EXPECT_GE(rig.Engine().GetHeardTick(), tick);
    }
    // Steps until the music ended by itself and the show went on to song
    // "2", then lets the cues still pending come due.
    void PlayToTheHandOver() {
        // A bound in time, not in steps: under the sanitizers on a busy
        // machine the end's report takes its time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (rig.Player().GetCurrentSongNumber() != "2" && std::chrono::steady_clock::now() < deadline) {
            if (rig.Engine().IsRunning()) {
                rig.Step();
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the end's report is on its way
            }
            timers->FireDue();
        }
        ASSERT_EQ(rig.Player().GetCurrentSongNumber(), "2") << "the end did not go on to the next song";
        rig.Time()->Advance(200 * kMs);
        timers->FireDue();
    }
    void Play() {
        startNs = midi_platform::NowNs();
        rig.Player().Play();
        timers->FireDue();
    }
    // The cues called so far, without the stops that loading songs makes.
    std::vector<std::string> Called() {
        std::vector<std::string> texts = cues->Texts();
        texts.erase(std::remove(texts.begin(), texts.end(), "stop"), texts.end());
        return texts;
    }
    // When the call was made, in ms after Play.
    double MsOf(const std::string& text, int occurrence = 0) {
        for (const auto& call : cues->Calls()) {
            if (call.text == text && occurrence-- == 0) return static_cast<double>(call.atNs - startNs) / kMs;
        }
        ADD_FAILURE() << text << " never called";
        return -1;
    }

    std::shared_ptr<DueTimers> timers = std::make_shared<DueTimers>();
    std::shared_ptr<RecordingCues> cues = std::make_shared<RecordingCues>();
    EngineRig rig;
    std::int64_t startNs = 0;
};

CL::SfxProperties A() { return zarn::test::SfxProps("A"); }
CL::SfxProperties B() { return zarn::test::SfxProps("B"); }

struct Row {
    std::string name;
    std::function<CL::ChangeLog()> log;
    std::function<void(Harness&)> run;
    std::vector<std::string> expected;
};

std::vector<Row> Rows() {
    using V = std::vector<std::string>;
    return {
        {"effect at the start fires at once",
         [] { return WithSongTwo(BeatLog().Sfx(1920, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(3000);
             EXPECT_NEAR(h.MsOf("fire a1 0"), HeardMs(1920), 1);
         },
         V{"fire a1 0"}},
        {"effect later is due three buffers after its step",
         [] { return WithSongTwo(BeatLog().Sfx(4800, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(6000);
             // Rendered 60 ms ahead of where it is heard; called when heard.
             EXPECT_NEAR(h.MsOf("fire a1 0"), HeardMs(4800), 1);
         },
         V{"fire a1 0"}},
        // One tick a millisecond: 10 ticks into its clock is 10 ms after the
        // clock's start, where the notes of that tick play.
        {"an effect inside a clock is due at its own tick, not the clock's start",
         [] { return WithSongTwo(BeatLog().Sfx(4810, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(6000);
             // Its timer comes due at the rig's next step, 20 ms on.
             EXPECT_NEAR(h.MsOf("fire a1 10"), HeardMs(4810), 10);
         },
         V{"fire a1 10"}},
        {"an ambient region starting inside a clock starts at its tick",
         [] { return WithSongTwo(BeatLog().Ambient(4805, 5760, B(), "b1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(7000);
         },
         V{"start b1 5", "end b1 0"}},
        {"each pass of a repeat fires again",
         [] { return WithSongTwo(BeatLog().Repeat(1920, 3840, 2).Sfx(1920, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(4800);
             EXPECT_NEAR(h.MsOf("fire a1 0", 1), HeardMs(1920) + 1920, 1);
         },
         V{"fire a1 0", "fire a1 0"}},
        {"a cut skips its effect",
         [] { return WithSongTwo(BeatLog().Cut(3840, 5760).Sfx(4800, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(7000);
         },
         V{}},
        {"stop before an effect is due cancels it",
         [] { return WithSongTwo(BeatLog().Sfx(4800, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(4760);
             EXPECT_TRUE(h.Called().empty()) << "4800 is rendered, not heard";
             h.rig.Player().Stop();
             h.rig.Time()->Advance(200 * kMs);
             h.timers->FireDue();
         },
         V{"stop"}},
        {"a seek while playing drops the effect rendered and not yet heard",
         [] { return WithSongTwo(BeatLog().Sfx(4800, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(4760);
             ASSERT_TRUE(h.Called().empty()) << "4800 is rendered, not heard";
             // The music of 4800 is never heard: the playhead goes back.
             h.rig.Player().Seek(2400);
             h.rig.Time()->Advance(200 * kMs);
             h.timers->FireDue();
         },
         V{"stop"}},
        // No span [from, 15360) holds the song's end tick: the music ending
        // there by itself fires it, when heard.
        {"an effect on the song's end tick fires when the music ends there",
         [] { return WithSongTwo(BeatLog().Sfx(14880, A(), "a1").Sfx(15360, A(), "end")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(15340);
             for (int i = 0; i < 10; ++i) {
                 h.rig.Step();
                 h.timers->FireDue();
             }
             ASSERT_TRUE(h.rig.WaitState(PlayerState::Stopped, kPatience));
             EXPECT_NEAR(h.MsOf("fire end 20"), HeardMs(15360), 1);
         },
         V{"fire a1 0", "fire end 20"}},
        {"stop before the song's end cancels its end effect",
         [] { return WithSongTwo(BeatLog().Sfx(14880, A(), "a1").Sfx(15360, A(), "end")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(15320);
             EXPECT_EQ(h.Called(), (std::vector<std::string>{"fire a1 0"})) << "15360 is rendered, not heard";
             h.rig.Player().Stop();
             h.rig.Time()->Advance(200 * kMs);
             h.timers->FireDue();
         },
         V{"fire a1 0", "stop"}},
        // The end's own song change stops nothing: what the music started
        // plays out; the operator's Stop in the next song stops it.
        {"the song's end goes on to the next song without stopping its effects",
         [] { return WithSongTwo(BeatLog().Sfx(14880, A(), "a1").Sfx(15360, A(), "end")); },
         [](Harness& h) {
             h.Play();
             h.PlayToTheHandOver();
             h.rig.Player().Stop();
         },
         V{"fire a1 0", "fire end 20", "stop"}},
        {"an ambient region to the song's end ends with the music",
         [] { return WithSongTwo(BeatLog().Ambient(14400, 15360, B(), "b1")); },
         [](Harness& h) {
             h.Play();
             h.PlayToTheHandOver();
             h.rig.Player().Stop();
         },
         V{"start b1 0", "end b1 20", "stop"}},
        {"pause stops the effects",
         [] { return WithSongTwo(BeatLog().Sfx(1920, A(), "a1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(2400);
             h.rig.Player().Pause(true);
         },
         V{"fire a1 0", "stop"}},
        {"effects fire with OSC processing off",
         [] { return WithSongTwo(BeatLog().Sfx(1920, A(), "a1").Sfx(2400, A(), "a2")); },
         [](Harness& h) {
             h.rig.Player().DoOscProcessing(false);
             h.Play();
             h.PlayTo(3000);
         },
         V{"fire a1 0", "fire a2 0"}},
        {"an effect the manifest does not know never fires",
         [] { return WithSongTwo(BeatLog().Sfx(1920, zarn::test::SfxProps("../../etc/passwd"), "x").Sfx(2400, A(), "a2")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(3000);
         },
         V{"fire a2 0"}},
        {"ambient region starts and ends with the playhead",
         [] { return WithSongTwo(BeatLog().Ambient(1920, 3840, B(), "b1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(5000);
             EXPECT_NEAR(h.MsOf("start b1 0"), HeardMs(1920), 1);
             EXPECT_NEAR(h.MsOf("end b1 0"), HeardMs(3840), 1);
         },
         V{"start b1 0", "end b1 0"}},
        {"two regions of one effect start it twice",
         [] { return WithSongTwo(BeatLog().Ambient(1920, 3840, B(), "b1").Ambient(5760, 7680, B(), "b2")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(8000);
             EXPECT_NEAR(h.MsOf("start b2 0"), HeardMs(5760), 1);
         },
         V{"start b1 0", "end b1 0", "start b2 0", "end b2 0"}},
        {"a region entered by a seek starts; the next song stops it",
         [] { return WithSongTwo(BeatLog().Ambient(1920, 7680, B(), "b1")); },
         [](Harness& h) {
             h.rig.Engine().Seek(2400);
             h.Play();
             h.PlayTo(3000);
             h.rig.Engine().NextSong();
         },
         V{"start b1 0", "stop"}},
        {"a repeat inside a region keeps it playing",
         [] { return WithSongTwo(BeatLog().Repeat(2400, 3840, 2).Ambient(1920, 7680, B(), "b1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(7000);
         },
         V{"start b1 0"}},
        {"a repeat jumping back into a region starts it again",
         [] { return WithSongTwo(BeatLog().Repeat(1920, 3840, 2).Ambient(1920, 2400, B(), "b1")); },
         [](Harness& h) {
             h.Play();
             h.PlayTo(4800);
         },
         V{"start b1 0", "end b1 0", "start b1 0", "end b1 0"}},
    };
}

class SfxCueRender : public ::testing::TestWithParam<Row> {};

TEST_P(SfxCueRender, Row) {
    const Row& row = GetParam();
    Harness h(row.log());
    row.run(h);
    std::vector<std::string> texts = h.cues->Texts();
    // Loading songs (and the teardown) may stop everything; only a stop the
    // row expects counts.
    if (std::find(row.expected.begin(), row.expected.end(), "stop") == row.expected.end()) {
        texts.erase(std::remove(texts.begin(), texts.end(), "stop"), texts.end());
    } else {
        // Stops before Play come from loading the first song.
        while (!texts.empty() && texts.front() == "stop" && row.expected.front() != "stop") texts.erase(texts.begin());
    }
    EXPECT_EQ(texts, row.expected);
}

INSTANTIATE_TEST_SUITE_P(Rows, SfxCueRender, ::testing::ValuesIn(Rows()), [](const auto& info) {
    std::string name;
    for (const char c : info.param.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
});

TEST(SfxCueRenderer, WithoutCuesNothingFires) {
    auto timers = std::make_shared<DueTimers>();
    EngineRig rig(WithSongTwo(BeatLog().Sfx(1920, A(), "a1").Ambient(1920, 3840, B(), "b1")), timers);
    rig.Player().Play();
    for (int i = 0; i < 100; ++i) rig.Step();
    EXPECT_EQ(timers->PendingCount(), 0U);
    EXPECT_TRUE(timers->Delays().empty());
}

TEST(SfxCueRenderer, ReloadReplacesTheCopies) {
    Harness h(WithSongTwo(BeatLog().Sfx(4800, A(), "old")));
    // A new change log in place of the first: the next run reads it.
    {
        ActiveChangeLogExclusive active;
        active.Get().GetSongLog("1")->GetSfxs().clear();
        active.Get().GetSongLog("1")->GetSfxs().push_back(CL::Sfx(4800, "new", A()));
    }
    h.rig.Engine().OnNewChangeLog();
    h.Play();
    h.PlayTo(6000);
    EXPECT_EQ(h.cues->Texts(), std::vector<std::string>{"fire new 0"});
}

}  // namespace
}  // namespace engine_test
