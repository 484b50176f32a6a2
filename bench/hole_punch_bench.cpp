// Hole punching: AddEvent of a cut in a song holding 1,000 vamps, 1,000
// repeats and 1,000 markers, then Undo to put them back. The argument is the
// cut's width in bars of 1,920 ticks: 1 covers a few events of each kind,
// 100 covers a tenth of the song. Target: under 1 ms for the add.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "core/Sources/changelog/cut.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/showdata/show_data.h"
#include "tests/support/changelogs/active_change_log_scope.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"

namespace {

constexpr uint32_t kBeat = 480;
constexpr uint32_t kEvents = 1000;
constexpr uint32_t kLength = 2 * kEvents * kBeat + 8 * kBeat;

void AddCut(benchmark::State& state) {
    // Every two beats: a vamp on the first, a repeat over both, a marker on the second.
    zarn::test::ChangeLogBuilder builder("Benchmark Show");
    builder.Song("1", "Song", 480, kLength);
    for (uint32_t i = 0; i < kEvents; ++i) {
        const uint32_t t = 2 * i * kBeat;
        builder.Repeat(t, t + 2 * kBeat).Vamp(t, t + kBeat).Marker(t + kBeat, "m");
    }
    zarn::test::SongDef song;
    song.number = "1";
    song.name = "Song";
    song.length = kLength;
    const zarn_midi::ShowData show = zarn::test::BuildShow("Benchmark Show", {song});
    const zarn::test::ActiveChangeLogScope active(builder.Build());
    CL::Editor editor(show);

    // From the middle of a repeat: it is shortened, the events inside go.
    const uint32_t start = kEvents * kBeat + kBeat;
    const CL::Cut cut(start, start + static_cast<uint32_t>(state.range(0)) * 4 * kBeat, "", 0);
    for (auto _ : state) {
        benchmark::DoNotOptimize(&editor.AddEvent(cut));
        state.PauseTiming();
        editor.Undo();
        state.ResumeTiming();
    }
}
BENCHMARK(AddCut)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
