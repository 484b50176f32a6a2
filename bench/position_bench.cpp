// The position tracker runs a GUI round every 33 ms while a song plays: an
// advance, every change query and the texts of what changed. Targets, for a
// song of 10 000 bars-and-beats entries with changes of every kind: one
// round under 2 us, with no allocation in the advance and the queries
// ("allocs_per_round", the texts not counted); a seek to a random tick under
// 20 us.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "midi/Sources/position/how_to_play.h"
#include "midi/tests/position/position_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr uint32_t kEntries = 10000;
// About 33 ms at 120 beats per minute and 480 ticks per quarter.
constexpr uint32_t kStep = 32;

const position_test::Song& LongSong() {
    static const position_test::Song song = position_test::LongSong(kEntries);
    return song;
}

struct Changes {
    bool songSet, bar, meter, click, transposition, key, tempoScale, tempo, marker, page;
};

void BM_GuiRound(benchmark::State& state) {
    UserControls controls;
    HowToPlay tracker(controls);
    LongSong().LoadInto(tracker);
    const uint32_t end = tracker.GetLastTickIndex();

    uint32_t tick = 0;
    long rounds = 0;
    long allocations = 0;
    std::string text;
    for (auto _ : state) {
        tick = tick + kStep > end ? 0 : tick + kStep;

        // The advance and the queries: counted.
        zarn::test::AllocationCounter counter;
        tracker.AdvanceToTickIndex(tick);
        Changes c{};
        c.songSet = tracker.GetSendMarkerAndSongTitle();
        c.bar = tracker.UpdateBar();
        c.meter = tracker.UpdateMeter();
        c.click = tracker.UpdateClick();
        c.transposition = tracker.UpdateTransposition();
        c.key = tracker.UpdateKey();
        c.tempoScale = tracker.UpdateTempoScale();
        c.tempo = tracker.UpdateTempo();
        c.marker = tracker.UpdateMarker();
        c.page = tracker.UpdatePageNumber();
        int values = tracker.GetNotated32PerClick() + tracker.GetTranspositionValue() + tracker.GetPageNumberValue();
        double tempo = tracker.GetTempoDouble();
        counter.Stop();
        allocations += counter.Count();
        ++rounds;

        // The texts of what changed: not counted.
        if (c.songSet) text = tracker.GetSongTitle();
        if (c.bar) text = tracker.GetBarString();
        if (c.meter) text = tracker.GetMeterString();
        if (c.transposition || c.key) text = tracker.GetKeyString();
        if (c.tempoScale) text = tracker.GetTempoScaleString();
        if (c.tempoScale || c.tempo) text = tracker.GetTempoString();
        if (c.marker) text = tracker.GetMarkerString();
        benchmark::DoNotOptimize(values);
        benchmark::DoNotOptimize(tempo);
        benchmark::DoNotOptimize(text);
    }
    state.counters["allocs_per_round"] = static_cast<double>(allocations) / static_cast<double>(rounds);
}
BENCHMARK(BM_GuiRound);

void BM_SeekToRandomTick(benchmark::State& state) {
    UserControls controls;
    HowToPlay tracker(controls);
    LongSong().LoadInto(tracker);
    std::mt19937 random(12345);
    std::uniform_int_distribution<uint32_t> anyTick(0, tracker.GetLastTickIndex());
    std::vector<uint32_t> ticks(4096);
    for (uint32_t& tick : ticks) tick = anyTick(random);

    size_t i = 0;
    for (auto _ : state) {
        tracker.Seek(ticks[i++ % ticks.size()]);
        benchmark::DoNotOptimize(tracker.GetTickIndex());
    }
}
BENCHMARK(BM_SeekToRandomTick);

}  // namespace

BENCHMARK_MAIN();
