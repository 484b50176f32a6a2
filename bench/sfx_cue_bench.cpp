// The engine's sound-effect cues: what one render step adds, in a song with
// 1,000 one-shot effects (and 100 ambient regions), the playhead moving one
// MIDI clock (20 ticks) a step through the whole song, the buffer of three
// steps before heard at each. Goal: under 2 us a step. The timers accept
// and drop their cues, so only the step is timed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/changelog/sfx.h"
#include "core/Sources/changelog/sfx_ambient.h"
#include "engine/Sources/kestrun/sfx_cue_track.h"
#include "engine/Sources/kestrun/sfx_cues.h"

namespace {

constexpr unsigned int kSongEnd = 1'000'000;
constexpr unsigned int kTicksPerClock = 20;

class DroppingTimers : public midi_platform::TimerService {
public:
    bool BeginPeriod(unsigned) override { return true; }
    bool EndPeriod(unsigned) override { return true; }
    midi_platform::TimerId ScheduleOnce(unsigned, std::function<void()>) override { return ++id_; }
    bool Cancel(midi_platform::TimerId) override { return true; }

private:
    midi_platform::TimerId id_ = 0;
};

class CountingCues : public ke2::SfxCues {
public:
    bool KnowsEffect(const std::string&) override { return true; }
    void Fire(const CL::Sfx&, unsigned) override { ++calls; }
    void StartAmbient(const CL::SfxAmbient&, unsigned) override { ++calls; }
    void EndAmbient(const CL::SfxAmbient&, unsigned) override { ++calls; }
    void StopAll() override {}
    long calls = 0;
};

void BM_RenderStep(benchmark::State& state) {
    const int effects = static_cast<int>(state.range(0));
    const int regions = static_cast<int>(state.range(1));
    ke2::SfxCueTrack track(std::make_shared<DroppingTimers>());
    track.SetCues(std::make_shared<CountingCues>());
    CL::SfxProperties properties;
    properties.setEffectId("E");
    std::vector<CL::Sfx> sfx;
    // Out of order on purpose: the copies are sorted at load.
    for (int i = effects - 1; i >= 0; --i) {
        sfx.emplace_back(static_cast<std::uint32_t>(i) * (kSongEnd / effects), std::string("e").append(std::to_string(i)), properties);
    }
    std::vector<CL::SfxAmbient> ambient;
    for (int i = 0; i < regions; ++i) {
        const std::uint32_t start = static_cast<std::uint32_t>(i) * (kSongEnd / regions);
        ambient.emplace_back(start, start + kSongEnd / regions / 2, std::string("a").append(std::to_string(i)), properties);
    }
    track.Load(sfx, ambient);
    unsigned int tick = 0;
    std::uint64_t fill = 0;
    // Each step's buffer is heard three buffers later, as the engine's ring
    // plays it; the heard cues go to the timers at their place in the clock
    // (1 ms a tick).
    for (auto _ : state) {
        track.OnSpan(tick, tick + kTicksPerClock, ++fill, {tick, 0.0, 1000.0});
        if (fill > 3) track.Heard(fill - 3);
        tick += kTicksPerClock;
        if (tick >= kSongEnd) tick = 0;  // a jump back: compared afresh once
    }
}
BENCHMARK(BM_RenderStep)->Args({1000, 0})->Args({1000, 100})->Args({0, 0});

}  // namespace
BENCHMARK_MAIN();
