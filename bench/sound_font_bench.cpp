// Opening a show to its first note, with the stock SoundFont (TimGM6mb, 6 MB)
// and with the show's own large one (Debian's FluidR3_GM, 141 MB, package
// fluid-soundfont-gm): the player made for the show folder (its synthesizer
// loads the SoundFont), Play, and the first voice record the synthesizer
// plays, on the wall clock. The goal is within 3 s with FluidR3_GM. The case
// is left out (said on standard error) when the SoundFont is not installed.
// "/read_ahead" first reads the SoundFont as the window does on a worker, so
// "seconds_to_player" is what the window's own thread spends making the
// player: the time it cannot answer the operator.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/showdata/show_sound_font.h"
#include "demo/Sources/demo_show.h"
#include "engine/Sources/kestrun/sound_font_choice.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "engine/play/wav_render.h"
#include "midi/Sources/fluidsynth/sound_font_preload.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLargeSoundFont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// The demo show, with `soundFont` linked into its soundfont folder (none: the
// stock one plays).
std::string DemoShowWith(const fs::path& folder, const std::string& soundFont) {
    const fs::path show = folder / "demo";
    zarn::demo::WriteDemoShow(show.string());
    if (!soundFont.empty()) {
        fs::create_directories(zarn_midi::ShowSoundFontFolder(show.string()));
        fs::create_symlink(soundFont, fs::path(zarn_midi::ShowSoundFontFolder(show.string())) /
                                          fs::path(soundFont).filename());
    }
    return show.string();
}

void OpenToFirstNote(benchmark::State& state, const std::string& soundFont, bool readAhead = false) {
    const zarn::test::TempDir folder;
    const std::string show = DemoShowWith(folder.path(), soundFont);
    double seconds = 0.0;
    double toPlayer = 0.0;
    for (auto _ : state) {
        const zarn::test::TempDir data;
        // Read by the path the show's synthesizer opens: FluidSynth's cache
        // knows a SoundFont by its file name.
        ke2::SetShowSoundFont(show);
        std::unique_ptr<midi_platform::SoundFontPreload> read;
        if (readAhead) read = std::make_unique<midi_platform::SoundFontPreload>(ke2::SoundFontPlaying());
        auto outcome = std::make_shared<kestrun_play::RenderOutcome>();
        ke2::EngineEnvironment environment;
        environment.sink = kestrun_play::CompletedWavFactory((data.path() / "render.wav").string(), outcome);
        const auto began = std::chrono::steady_clock::now();
        ke2::SetShowSoundFont(show);
        zarn::Ke2AudioInterface player(show, data.path().string(), nullptr, std::move(environment));
        player.ThrowIfThreadExceptions();
        toPlayer += std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        player.Play();
        const auto limit = began + std::chrono::seconds(60);
        while (player.Engine().GetRecordCount() == 0 && std::chrono::steady_clock::now() < limit) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const auto firstNote = std::chrono::steady_clock::now();
        if (player.Engine().GetRecordCount() == 0) state.SkipWithError("no note within 60 s");
        seconds += std::chrono::duration<double>(firstNote - began).count();
        state.SetIterationTime(std::chrono::duration<double>(firstNote - began).count());
        player.Shutdown();
    }
    notify::guiDispatcher.Shutdown();
    if (!ke2::SoundFontProblem().empty()) state.SkipWithError(ke2::SoundFontProblem().c_str());
    state.counters["seconds_to_first_note"] = seconds / static_cast<double>(state.iterations());
    state.counters["seconds_to_player"] = toPlayer / static_cast<double>(state.iterations());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_OpenToFirstNote/stock",
                                 [](benchmark::State& state) { OpenToFirstNote(state, ""); })
        ->Iterations(3)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (fs::is_regular_file(kLargeSoundFont)) {
        benchmark::RegisterBenchmark("BM_OpenToFirstNote/FluidR3_GM",
                                     [](benchmark::State& state) { OpenToFirstNote(state, kLargeSoundFont); })
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("BM_OpenToFirstNote/FluidR3_GM/read_ahead",
                                     [](benchmark::State& state) { OpenToFirstNote(state, kLargeSoundFont, true); })
            ->Iterations(3)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    } else {
        std::cerr << "sound_font_bench: " << kLargeSoundFont
                  << " is not installed (fluid-soundfont-gm); that case is left out\n";
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
