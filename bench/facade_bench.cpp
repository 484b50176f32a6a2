// The player facade's bars-and-beats queries, which rebuild the current
// song's beat grid with its click edits on every call. Target:
//   GetBarBeatByTick on a 400-bar song with 50 clicks: < 1 ms a call.
// The facade is a real Interface over a show folder written to a temporary
// folder, with the test support's recording player.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>

#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/players/test_interface.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kBar = 1920;  // 4/4 at ppqn 480
constexpr uint32_t kBars = 400;
constexpr uint32_t kLength = kBars * kBar;

// One song of 400 bars with a two-bar eighth-note click every 8 bars.
struct LongShow {
    LongShow() {
        zarn::test::WriteShowDataFile(
            show.path(), "Long.showdata",
            zarn::test::BuildShow("Long", {zarn::test::SongDef{.number = "1", .name = "Long", .length = kLength}}));
        zarn::test::ChangeLogBuilder builder("Long");
        builder.Song("1", "Long", 480, kLength);
        for (uint32_t bar = 0; bar < kBars; bar += 8) builder.Click(bar * kBar, (bar + 2) * kBar, 4);
        zarn::test::WriteChangeLogFile(show.path(), "Long-1.0.logdata", builder.Build());
        facade = std::make_unique<zarn::test::TestInterface>(show.path().string(), settings.path().string(), log);
        facade->RecordedPlayer().SetActiveSongNumber("1");
    }

    zarn::test::TempDir show;
    zarn::test::TempDir settings;
    zarn::test::CallLog log;
    std::unique_ptr<zarn::test::TestInterface> facade;
};

LongShow& Show() {
    static LongShow show;
    return show;
}

// 1 000 calls per iteration, ticks spread over the song.
void BM_GetBarBeatByTick_1000Calls(benchmark::State& state) {
    Interface& facade = *Show().facade;
    for (auto _ : state) {
        for (uint32_t i = 0; i < 1000; ++i) {
            benchmark::DoNotOptimize(facade.GetBarBeatByTick((i * 7919u * 97u) % kLength));
        }
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_GetBarBeatByTick_1000Calls)->Unit(benchmark::kMillisecond);

void BM_GetAvailableShiftAfterBarBeat(benchmark::State& state) {
    Interface& facade = *Show().facade;
    uint32_t tick = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(facade.GetAvailableShiftAfterBarBeat(tick, true));
        tick = (tick + 7919) % kLength;
    }
}
BENCHMARK(BM_GetAvailableShiftAfterBarBeat)->Unit(benchmark::kMicrosecond);

void BM_GetTimeline(benchmark::State& state) {
    Interface& facade = *Show().facade;
    for (auto _ : state) benchmark::DoNotOptimize(facade.GetTimeline());
}
BENCHMARK(BM_GetTimeline)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
