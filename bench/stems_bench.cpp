// Stems: a 40-staff pit book in 8 stems, every staff playing all through.
//
// BM_StemsRender: the offline render as `kestrun_play --sink wav:FILE`
// (stems=0) and `--sink wav:FOLDER/ --stems` (stems=1) make it; the goal is a
// stems render at least as fast as the stereo one ("music_per_render_second").
//
// BM_JackPlay: the same show played live on JACK at 48 kHz with a 256-frame
// period, against a dummy-driver jackd started here: the program's own
// processor time per period (every thread of it: "cpu_us_per_period",
// against a period of 5333 us) and the periods the server reported late
// ("late_periods", whose goal is 0). taskset -c 0,1 measures two cores.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/support/offline_render.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/pacing.h"
#include "engine/play/show_run.h"
#include "engine/play/wav_render.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "tests/support/jack/jack_recorder.h"
#include "tests/support/jack/jack_test_server.h"
#include "tests/support/shows/pit_book.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrun_play;

constexpr unsigned kRate = 48000;
constexpr unsigned kPeriod = 256;

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

const fs::path& PitBookShow() {
    static const zarn::test::TempDir folder;
    static const fs::path show = [] {
        zarn::test::WritePitBookFolder(folder.path() / "pit", 40, 2.0, true);
        return folder.path() / "pit";
    }();
    return show;
}

void BM_StemsRender(benchmark::State& state) {
    const bool stems = state.range(0) != 0;
    zarn::test::TempDir out;
    kestrun_play::Options options;
    options.oneSong = true;
    double music = 0.0;
    double wall = 0.0;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        music += bench_support::RenderShowOffline(
            PitBookShow().string(),
            [&](std::shared_ptr<RenderOutcome> outcome) {
                return stems ? CompletedStemsFactory(out.path().string(), std::move(outcome))
                             : CompletedWavFactory((out.path() / "mix.wav").string(), std::move(outcome));
            },
            options);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    }
    state.counters["music_per_render_second"] = music / wall;
}
BENCHMARK(BM_StemsRender)->ArgName("stems")->Arg(0)->Arg(1)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Plays the show live through `sink` to the end of its song.
void PlayLive(midi_platform::SynthSinkFactory sink) {
    zarn::test::TempDir data;
    ke2::EngineEnvironment environment;
    environment.sink = std::move(sink);
    BusListener bus;
    bus.Listen();
    WallPacing pacing;
    std::atomic<bool> interrupted{false};
    {
        zarn::Ke2AudioInterface player(PitBookShow().string(), data.path().string(), nullptr, std::move(environment));
        player.ThrowIfThreadExceptions();
        Options options;
        options.oneSong = true;
        PlayShow(player, options, bus, pacing, interrupted);
        player.Shutdown();
    }
    notify::guiDispatcher.Shutdown();
}

void BM_JackPlay(benchmark::State& state) {
    zarn::test::JackTestServer server(kRate, kPeriod);
    if (!server.Running()) {
        state.SkipWithError(server.Problem().c_str());
        return;
    }
    ::setenv("JACK_DEFAULT_SERVER", server.Name().c_str(), 1);
    zarn::test::JackRecorder watcher(server.Name(), "watcher", {});
    double cpu = 0.0;
    std::uint64_t periods = 0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const std::uint64_t periodsBefore = watcher.Periods();
        PlayLive(&ke2::OpenJackOutput);
        cpu += ProcessCpuSeconds() - cpuBefore;
        periods += watcher.Periods() - periodsBefore;
    }
    ::unsetenv("JACK_DEFAULT_SERVER");
    state.counters["cpu_us_per_period"] = periods == 0 ? 0.0 : cpu * 1e6 / static_cast<double>(periods);
    state.counters["period_us"] = 1e6 * kPeriod / kRate;
    state.counters["late_periods"] = static_cast<double>(watcher.LatePeriods());
}
BENCHMARK(BM_JackPlay)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
