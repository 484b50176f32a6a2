// The change-log editor.
//   Construction: an editor on 50 songs of 1,000 bars-and-beats entries, each
//     song log holding 20 click edits; target under 100 ms.
//   AddUndo: AddEvent plus Undo of a vamp in a song holding 1,000 vamps, at
//     the front and at the back of the sequence; target under 1 ms per pair.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/vamp.h"
#include "core/Sources/showdata/show_data.h"
#include "tests/support/changelogs/active_change_log_scope.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"

namespace {

constexpr uint32_t kBeat = 480;

zarn::test::SongDef Song(int number, uint32_t beats) {
    zarn::test::SongDef def;
    def.number = std::to_string(number);
    def.name = "Song " + def.number;
    def.length = beats * kBeat;
    return def;
}

void Construction(benchmark::State& state) {
    std::vector<zarn::test::SongDef> songs;
    zarn::test::ChangeLogBuilder builder("Benchmark Show");
    for (int number = 1; number <= 50; ++number) {
        songs.push_back(Song(number, 1000));
        builder.Song(std::to_string(number), "Song", 480, 1000 * kBeat);
        for (uint32_t i = 0; i < 20; ++i) builder.Click(i * 40 * kBeat, i * 40 * kBeat + 4 * kBeat, 4);
    }
    const zarn_midi::ShowData show = zarn::test::BuildShow("Benchmark Show", songs);
    const zarn::test::ActiveChangeLogScope active(builder.Build());
    for (auto _ : state) {
        CL::Editor editor(show);
        benchmark::DoNotOptimize(&editor);
    }
}
BENCHMARK(Construction)->Unit(benchmark::kMillisecond);

// Vamps on every other beat: [960 i, 960 i + 480) for i below 1,000.
void AddUndo(benchmark::State& state) {
    zarn::test::ChangeLogBuilder builder("Benchmark Show");
    builder.Song("1", "Song", 480, 2000 * kBeat);
    for (uint32_t i = 0; i < 1000; ++i) builder.Vamp(2 * i * kBeat, 2 * i * kBeat + kBeat);
    const zarn_midi::ShowData show = zarn::test::BuildShow("Benchmark Show", {Song(1, 2000)});
    const zarn::test::ActiveChangeLogScope active(builder.Build());
    CL::Editor editor(show);
    const uint32_t start = state.range(0) == 0 ? kBeat : 1998 * kBeat + kBeat;
    const CL::Vamp vamp(start, start + kBeat, "", 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&editor.AddEvent(vamp));
        benchmark::DoNotOptimize(editor.Undo());
    }
}
BENCHMARK(AddUndo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
