// A render lets FluidSynth mix its voices on further threads, one fewer than
// the cores it is given (FluidSynth names them "mixer0", "mixer1", ...):
// as many as asked, within 1 and kMaxRenderCores, or those the process may
// run on, at ordinary priority. The music is the same, sample for sample, as
// on one core.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/fluidsynth/render_cores.h"
#include "midi/tests/midi_output/output_fixture.h"
#include "midi/tests/midi_output/fluid_render.h"
#include "midi/tests/midi_output/wav_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using midi_platform::FluidSynthOptions;
using midi_platform::FluidSynthSink;
using midi_platform::kMaxRenderCores;
using midi_platform::RenderCores;
using namespace wav_test;

// The ids of this process's threads that FluidSynth made to mix voices.
std::vector<pid_t> MixerThreadIds() {
    std::vector<pid_t> ids;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("mixer", 0) == 0) ids.push_back(static_cast<pid_t>(std::stol(task.path().filename().string())));
    }
    return ids;
}

unsigned MixerThreads() { return static_cast<unsigned>(MixerThreadIds().size()); }

// Each thread names itself once it runs: waits until `count` have (a state
// that holds while the sink lives), at most a minute.
unsigned MixerThreadsOnceThere(unsigned count) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    unsigned seen = MixerThreads();
    while (seen < count && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        seen = MixerThreads();
    }
    return seen;
}

TEST(FluidSynthRenderCores, TheCoresAskedForAreKeptWithinOneAndTheMost) {
    const struct {
        unsigned asked;
        unsigned cores;
    } cases[] = {{1, 1}, {3, 3}, {kMaxRenderCores, kMaxRenderCores}, {kMaxRenderCores + 1, kMaxRenderCores}, {1000, kMaxRenderCores}};
    for (const auto& c : cases) EXPECT_EQ(RenderCores(c.asked), c.cores) << c.asked;
    const unsigned available = RenderCores(0);
    EXPECT_GE(available, 1u);
    EXPECT_LE(available, kMaxRenderCores);
    EXPECT_LE(available, midi_platform::AvailableCores());
}

TEST(FluidSynthRenderCores, ARenderMixesOnOneThreadFewerThanItsCores) {
    const struct {
        unsigned asked;
        unsigned threads;
    } cases[] = {{1, 0}, {3, 2}, {1000, kMaxRenderCores - 1}, {0, RenderCores(0) - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        zarn::test::TempDir dir;
        ASSERT_EQ(MixerThreads(), 0u) << "left over from before";
        FluidSynthOptions options;
        options.renderCores = c.asked;
        auto sink = FluidSynthSink::OpenWav(dir.file("render.wav"), options);
        EXPECT_EQ(MixerThreadsOnceThere(c.threads), c.threads);
        // FluidSynth would give them real-time priority where it may (as
        // root): a render's threads must not starve the machine.
        for (const pid_t id : MixerThreadIds()) EXPECT_EQ(::sched_getscheduler(id), SCHED_OTHER) << "thread " << id;
        sink->Finish();
    }
}

// A chord of many voices, enough for FluidSynth to hand some to each of its
// threads, rendered on that many cores for 0.5 s and the tail.
Wav RenderChord(unsigned cores) {
    FluidSynthOptions options;
    options.renderCores = cores;
    std::vector<std::uint32_t> words;
    for (std::uint32_t channel = 0; channel < 4; ++channel) {
        words.push_back(0xC0 | channel | (channel * 16 + 1) << 8);  // a program of its own
        for (std::uint32_t key = 48; key < 60; ++key) words.push_back(0x90 | channel | key << 8 | 100u << 16);
    }
    return RenderBlocks(options, {{0, words}});
}

TEST(FluidSynthRenderCores, TheMusicIsTheSameOnManyCoresAsOnOne) {
    const Wav one = RenderChord(1);
    ASSERT_GT(Rms(one, 22050), 0.01) << "no chord";
    EXPECT_TRUE(RenderChord(4).samples == one.samples);
}

}  // namespace
