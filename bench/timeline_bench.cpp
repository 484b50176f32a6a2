// Timelines are read with every show and their tick lists rebuilt after each
// click edit. Targets: a timeline whose bars-and-beats block holds 10^6
// entries read from memory at 1 GB/s or more, with one stream read per
// block ("reads" counts all reads of a pass); the five-argument
// CreateBeatTicks for 2 000 bars and 100 click edits under 1 ms; the meter
// lookup of GetAllowedClickValuesAtTickIndex logarithmic in the meters.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <streambuf>
#include <string>

#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/click.h"
#include "core/Sources/timeline/tick_lists.h"
#include "core/Sources/timeline/timeline.h"

namespace {

const cmn::FileVersion kVersion{2, 0};

// Reads a block in place, without copying it into a string stream first,
// and counts the bulk reads made of it.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(std::string& bytes) {
        setg(bytes.data(), bytes.data(), bytes.data() + bytes.size());
    }
    long reads = 0;

protected:
    std::streamsize xsgetn(char* s, std::streamsize n) override {
        ++reads;
        return std::streambuf::xsgetn(s, n);
    }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode) override {
        char* base = dir == std::ios_base::beg ? eback() : dir == std::ios_base::cur ? gptr() : egptr();
        return seekpos(pos_type(base - eback() + off), std::ios_base::in);
    }
    pos_type seekpos(pos_type pos, std::ios_base::openmode) override {
        if (pos < 0 || pos > egptr() - eback()) return pos_type(off_type(-1));
        setg(eback(), eback() + off_type(pos), egptr());
        return pos;
    }
};

std::string Block(const TL::Timeline& timeline) {
    std::ostringstream out;
    timeline.WriteBinary(out, kVersion);
    return out.str();
}

// 4/4 at ppqn 480 with bar lines every 1920 ticks.
TL::Timeline Song(uint32_t beats) {
    TL::Timeline timeline;
    timeline.GetTempos().push_back(TL::Tempo(0, 500000));
    timeline.GetKeys().push_back(TL::Key(0, 0, 0));
    timeline.GetPageNums().push_back(TL::PageNum(0, 1));
    timeline.GetMeters().push_back(TL::Meter(0, 4, 4, 24, 8));
    for (uint32_t i = 0; i < beats; ++i) {
        timeline.GetBarsBeats().push_back(TL::BarsBeats(i * 480, static_cast<int>(i / 4 % 1000000 + 1), i % 4 + 1));
    }
    return timeline;
}

void BM_ReadMillionBeatTimeline(benchmark::State& state) {
    std::string bytes = Block(Song(1000000));
    long reads = 0;
    for (auto _ : state) {
        MemoryBuffer buffer(bytes);
        std::istream in(&buffer);
        TL::Timeline timeline(in, kVersion);
        benchmark::DoNotOptimize(timeline.GetBarsBeats().size());
        reads = buffer.reads;
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["reads"] = static_cast<double>(reads);
}

void BM_BeatTicksWithClickEdits(benchmark::State& state) {
    const uint32_t bars = 2000;
    const TL::Timeline timeline = Song(bars * 4);
    CL::ChangeLogSequence<CL::Click> clicks;
    // 100 edits of a bar each, spread over the song, eighths and sixteenths.
    for (uint32_t i = 0; i < 100; ++i) {
        const uint32_t start = i * 20 * 1920;
        clicks.push_back(CL::Click(start, start + 1920, "", i % 2 == 0 ? 4 : 2));
    }
    const uint32_t limit = bars * 1920;
    for (auto _ : state) {
        auto ticks = TL::CreateBeatTicks(timeline.GetBarsBeats(), clicks, timeline.GetMeters(), limit, 480);
        benchmark::DoNotOptimize(ticks.size());
    }
}

void BM_AllowedClickValuesAtTick(benchmark::State& state) {
    const auto meters = static_cast<uint32_t>(state.range(0));
    TL::Timeline timeline;
    for (uint32_t i = 0; i < meters; ++i) {
        timeline.GetMeters().push_back(TL::Meter(i * 1920, static_cast<uint8_t>(i % 7 + 2), 4, 24, 8));
    }
    uint32_t tick = 0;
    const uint32_t end = meters * 1920;
    for (auto _ : state) {
        benchmark::DoNotOptimize(timeline.GetAllowedClickValuesAtTickIndex(tick));
        tick = (tick + 7919 * 480) % end;  // wander over the whole song
    }
    state.SetComplexityN(state.range(0));
}

BENCHMARK(BM_ReadMillionBeatTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BeatTicksWithClickEdits)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AllowedClickValuesAtTick)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oLogN);

}  // namespace

BENCHMARK_MAIN();
