// Show time is asked for while the music plays, and the time-code sender
// turns seconds into time codes for every stretch it is given. Targets:
// ConvertTickIndexToSeconds and GetTimeCodeSecondsPair on a song of 500
// tempo changes under 200 ns a call with no allocation ("allocs_per_call");
// SetFromSeconds at 29.97 fps drop frame under 100 ns.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "midi/Sources/timecode/midi_time_code.h"
#include "midi/Sources/timecode/time_code_converter.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/shows/show_builder.h"

namespace {

constexpr uint32_t kTempoChanges = 500;
constexpr uint32_t kTicksBetweenChanges = 480;
constexpr uint32_t kSongLength = kTempoChanges * kTicksBetweenChanges;

const zarn_midi::ShowData& Show() {
    static const zarn_midi::ShowData show = [] {
        // Each song built whole: GCC 12 at -O3 warns falsely (-Wrestrict) on
        // assigning a literal to a copied song's number.
        const auto song = [](const char* number) {
            zarn::test::SongDef song;
            song.number = number;
            song.name = "Many tempos";
            song.ppqn = 480;
            song.length = kSongLength;
            for (uint32_t i = 0; i < kTempoChanges; ++i) song.tempos[i * kTicksBetweenChanges] = 400000 + i * 300;
            return song;
        };
        return zarn::test::BuildShow("Bench", {song("1"), song("2")});
    }();
    return show;
}

std::vector<uint32_t> RandomTicks() {
    std::mt19937 random(7);
    std::uniform_int_distribution<uint32_t> tick(0, kSongLength);
    std::vector<uint32_t> ticks(4096);
    for (auto& t : ticks) t = tick(random);
    return ticks;
}

template <typename Call>
void MeasureCalls(benchmark::State& state, Call call) {
    TimeCodeConverter converter(Show());
    converter.UpdateToNewSong("2", 480);
    const std::vector<uint32_t> ticks = RandomTicks();
    std::size_t i = 0;
    long calls = 0;
    zarn::test::AllocationCounter counter;
    for (auto _ : state) {
        benchmark::DoNotOptimize(call(converter, ticks[i]));
        i = (i + 1) % ticks.size();
        ++calls;
    }
    counter.Stop();
    state.counters["allocs_per_call"] = static_cast<double>(counter.Count()) / static_cast<double>(calls);
}

void BM_ConvertTickIndexToSeconds(benchmark::State& state) {
    MeasureCalls(state, [](const TimeCodeConverter& c, uint32_t tick) { return c.ConvertTickIndexToSeconds(tick); });
}
BENCHMARK(BM_ConvertTickIndexToSeconds);

void BM_GetTimeCodeSecondsPair(benchmark::State& state) {
    MeasureCalls(state, [](const TimeCodeConverter& c, uint32_t tick) { return c.GetTimeCodeSecondsPair(tick); });
}
BENCHMARK(BM_GetTimeCodeSecondsPair);

void BM_SetFromSecondsDropFrame(benchmark::State& state) {
    std::mt19937 random(11);
    std::uniform_real_distribution<double> seconds(0.0, 86400.0);
    std::vector<double> times(4096);
    for (auto& t : times) t = seconds(random);
    MidiTimeCode tc(0.0, FrameRate::Fps2997Drop);
    std::size_t i = 0;
    long calls = 0;
    zarn::test::AllocationCounter counter;
    for (auto _ : state) {
        tc.SetFromSeconds(times[i]);
        benchmark::DoNotOptimize(tc);
        i = (i + 1) % times.size();
        ++calls;
    }
    counter.Stop();
    state.counters["allocs_per_call"] = static_cast<double>(counter.Count()) / static_cast<double>(calls);
}
BENCHMARK(BM_SetFromSecondsDropFrame);

}  // namespace

BENCHMARK_MAIN();
