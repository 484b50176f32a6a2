// Sequence blocks are read and written whole when a change log or show data
// loads. Targets: a 100 000-vamp block under 10 ms each way with room
// reserved once and no heap allocation per record; a 100 000-entry timeline
// block as one stream read. The "allocs" counter is heap allocations per pass.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <sstream>
#include <string>

#include "core/Sources/changelog/change_log_sequence.h"
#include "core/Sources/changelog/marker_sequence.h"
#include "core/Sources/changelog/vamp.h"
#include "core/Sources/sequences/timeline_sequence.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counting replacements of the global allocation functions. GCC pairs the
// inlined delete with its built-in new and warns; the pair here is malloc/free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

const cmn::FileVersion kVersion{5, 3};

struct BenchTempo {
    static constexpr uint8_t evt_code = 'F';
    uint32_t tick;
    uint32_t usPerQuarter;
    void WriteString(std::ostream& out) const { out << tick; }
    void WriteString(kit::CoutBuffer& out) const { out << tick; }
};

CL::ChangeLogSequence<CL::Vamp> Vamps() {
    CL::ChangeLogSequence<CL::Vamp> vamps;
    for (uint32_t i = 0; i < 100000; ++i) vamps.push_back(CL::Vamp(i * 960, i * 960 + 480, "", 1));
    return vamps;
}

CL::MarkerSequence Markers() {
    CL::MarkerSequence markers;
    for (uint32_t i = 0; i < 10000; ++i) markers.push_back(CL::Marker(i * 960, "Rehearsal " + std::to_string(i), ""));
    return markers;
}

TL::TimelineSequence<BenchTempo> Tempos() {
    TL::TimelineSequence<BenchTempo> tempos;
    for (uint32_t i = 0; i < 100000; ++i) tempos.push_back(BenchTempo{i * 480, 500000});
    return tempos;
}

template <class Sequence>
std::string Block(const Sequence& sequence) {
    std::ostringstream out;
    sequence.WriteBinary(out, kVersion);
    return out.str();
}

template <class Sequence>
void Write(benchmark::State& state, const Sequence& sequence) {
    long allocs = 0;
    for (auto _ : state) {
        std::ostringstream out;
        const long before = allocations.load();
        sequence.WriteBinary(out, kVersion);
        allocs = allocations.load() - before;
        benchmark::DoNotOptimize(out.tellp());
    }
    state.counters["allocs"] = static_cast<double>(allocs);
}

template <class Sequence>
void Read(benchmark::State& state, const std::string& block) {
    long allocs = 0;
    for (auto _ : state) {
        std::istringstream in(block);
        const long before = allocations.load();
        Sequence sequence(in, kVersion);
        allocs = allocations.load() - before;
        benchmark::DoNotOptimize(sequence.size());
    }
    state.counters["allocs"] = static_cast<double>(allocs);
}

void BM_WriteVamps(benchmark::State& state) { Write(state, Vamps()); }
void BM_ReadVamps(benchmark::State& state) { Read<CL::ChangeLogSequence<CL::Vamp>>(state, Block(Vamps())); }
void BM_WriteMarkers(benchmark::State& state) { Write(state, Markers()); }
void BM_ReadMarkers(benchmark::State& state) { Read<CL::MarkerSequence>(state, Block(Markers())); }
void BM_WriteTimeline(benchmark::State& state) { Write(state, Tempos()); }
void BM_ReadTimeline(benchmark::State& state) { Read<TL::TimelineSequence<BenchTempo>>(state, Block(Tempos())); }

BENCHMARK(BM_WriteVamps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadVamps)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadMarkers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTimeline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTimeline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
