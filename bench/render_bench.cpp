// The console player's offline render: seconds of music per second of
// rendering, the whole show through FluidSynth into a WAV file as
// `kestrun_play <show> --sink wav:FILE` does, FluidSynth mixing its voices on
// every core the process may run on (taskset -c 0,1 measures two).
// "music_per_render_second" is the wait a user sees; "music_per_cpu_second"
// counts every thread's processor time, so it is the figure for one core,
// whose goal is 20 or more.
//
// The same show written as played to a MIDI file (--sink midi:FILE, its bars
// named as they play) goes as fast as the engine and the console's looks
// allow: "music_per_render_second" of the demo's MIDI case is that speed.
//
// Cases: the bundled demo show, always (also to a MIDI file); a 40-staff orchestral score on 4 MIDI
// ports (64 synthesizer channels), packaged here, whose goal is 40 or more
// music_per_render_second on two cores;
// a song of Debian's openttd-openmsx
// game music, packaged here as kestrun_make_show does, or a show folder given
// by
//   ./build/bench/render_bench --game-show=FOLDER   or   ZARN_RENDER_GAME_SHOW=FOLDER
// and left out (said on standard error) when neither is there.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/offline_render.h"
#include "bench/support/orchestral_score.h"
#include "demo/Sources/demo_show.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/bar_watch.h"
#include "engine/play/midi_render.h"
#include "engine/play/wav_render.h"
#include "packaging/Sources/show/show_packager.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrun_play;

double ProcessCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// What a render writes.
enum class Target { Wav, Midi };

// Renders the whole show offline into a file in `out`; the seconds of music
// rendered. A MIDI file names its bars as they play, as the console's does.
double RenderShow(const std::string& show, const fs::path& out, Target target) {
    if (target == Target::Wav) {
        return bench_support::RenderShowOffline(show, [&out](std::shared_ptr<RenderOutcome> outcome) {
            return CompletedWavFactory((out / "render.wav").string(), std::move(outcome));
        });
    }
    const auto markers = std::make_shared<MarkerLog>();
    BarWatch bars(markers);
    return bench_support::RenderShowOffline(
        show,
        [&out, &markers](std::shared_ptr<RenderOutcome> outcome) {
            return CompletedMidiFactory((out / "render.mid").string(), std::move(outcome), markers);
        },
        {}, [&bars](zarn::Ke2AudioInterface& player) { bars.Look(player); });
}

void RenderCase(benchmark::State& state, const std::string& show, Target target = Target::Wav) {
    zarn::test::TempDir out;
    double music = 0.0;
    double wall = 0.0;
    double cpu = 0.0;
    for (auto _ : state) {
        const double cpuBefore = ProcessCpuSeconds();
        const auto began = std::chrono::steady_clock::now();
        music += RenderShow(show, out.path(), target);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        cpu += ProcessCpuSeconds() - cpuBefore;
    }
    state.counters["music_seconds"] = music / static_cast<double>(state.iterations());
    state.counters["music_per_render_second"] = music / wall;
    state.counters["music_per_cpu_second"] = music / cpu;
}

// The demo show, written once.
std::string DemoShow() {
    static const zarn::test::TempDir folder;
    static const bool written = [] {
        zarn::demo::WriteDemoShow((folder.path() / "demo").string());
        return true;
    }();
    (void)written;
    return (folder.path() / "demo").string();
}

void BM_OfflineRenderDemo(benchmark::State& state) { RenderCase(state, DemoShow()); }
BENCHMARK(BM_OfflineRenderDemo)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_OfflineMidiFileDemo(benchmark::State& state) { RenderCase(state, DemoShow(), Target::Midi); }
BENCHMARK(BM_OfflineMidiFileDemo)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The orchestral score packaged into a folder of its own; empty when it did
// not package.
std::string PackagedOrchestralScore(const fs::path& folder, bool withPorts) {
    zarn::packaging::ShowRequest request;
    request.showName = "Orchestra";
    request.songs.push_back({bench_support::WriteOrchestralScore(folder, withPorts), "", std::nullopt});
    request.target = (folder / "Orchestra").string();
    const zarn::packaging::ShowResult result = zarn::packaging::PackageShow(request);
    return result.ok() ? result.showFolder : std::string();
}

// 4 ports: 64 synthesizer channels; without its ports the same notes on 16.
void BM_OfflineRenderOrchestralScore(benchmark::State& state) {
    const zarn::test::TempDir folder;
    const std::string show = PackagedOrchestralScore(folder.path(), state.range(0) != 0);
    if (show.empty()) {
        state.SkipWithError("the orchestral score did not package");
        return;
    }
    RenderCase(state, show);
    state.counters["synth_channels"] = state.range(0) != 0 ? 16 * bench_support::kOrchestralPorts : 16;
}
BENCHMARK(BM_OfflineRenderOrchestralScore)
    ->ArgName("ports")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The game song's show folder: --game-show=FOLDER (taken off the arguments)
// or the environment; empty when neither.
std::string GameShow(int& argc, char** argv) {
    constexpr const char* kFlag = "--game-show=";
    std::string show;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kFlag, std::strlen(kFlag)) != 0) continue;
        show = argv[i] + std::strlen(kFlag);
        for (int j = i; j + 1 < argc; ++j) argv[j] = argv[j + 1];
        --argc;
        break;
    }
    if (show.empty()) {
        if (const char* fromEnvironment = std::getenv("ZARN_RENDER_GAME_SHOW")) show = fromEnvironment;
    }
    return show;
}

}  // namespace

// A show of one game song, packaged into `folder`; empty when the game music
// is not installed.
std::string PackagedGameSong(const fs::path& folder) {
    const fs::path song = "/usr/share/games/openttd/baseset/openmsx/wood_whistles.mid";
    if (!fs::exists(song)) return "";
    zarn::packaging::ShowRequest request;
    request.showName = "Game Song";
    request.songs.push_back({song.string(), "", std::nullopt});
    request.target = (folder / "Game Song").string();
    const zarn::packaging::ShowResult result = zarn::packaging::PackageShow(request);
    return result.ok() ? result.showFolder : "";
}

int main(int argc, char** argv) {
    zarn::test::TempDir packaged;
    std::string game = GameShow(argc, argv);
    if (game.empty()) game = PackagedGameSong(packaged.path());
    if (game.empty()) {
        std::cerr << "render_bench: no game song show (openttd-openmsx, --game-show=FOLDER or ZARN_RENDER_GAME_SHOW); "
                     "that case is left out\n";
    } else {
        benchmark::RegisterBenchmark("BM_OfflineRenderGameSong",
                                     [game](benchmark::State& state) { RenderCase(state, game); })
            ->Iterations(3)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
