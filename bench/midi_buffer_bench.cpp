// The sequencer fills one MIDI buffer per MIDI clock on its queue thread and
// hands it to the clock's thread. Targets: AddEventToBuffer under 20 ns per
// event with no allocation after construction ("allocs_per_event"); a full
// clock of 64 tracks with 16 events each; the filler/player round trip
// between two threads at p50 and p99 ("p50_ns", "p99_ns").
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/Sources/buffers/create_midi_buffer.h"
#include "midi/Sources/buffers/midi_buffer.h"
#include "tests/support/allocation_counter.h"

namespace {

constexpr unsigned char kPorts = 4;
constexpr unsigned short kPortBytes = 65535;

zarn_midi::VoiceEvent NoteOn(unsigned i) {
    return zarn_midi::VoiceEvent(i, 0x90 | (i & 0x0F), static_cast<std::uint8_t>(i % 128), 100);
}

void BM_AddEventToBuffer(benchmark::State& state) {
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(kPorts, kPortBytes, "Main Buffer 0"));
    std::vector<zarn_midi::VoiceEvent> events;
    for (unsigned i = 0; i < 1024; ++i) events.push_back(NoteOn(i));

    long added = 0;
    unsigned i = 0;
    zarn::test::AllocationCounter counter;
    for (auto _ : state) {
        const auto port = static_cast<unsigned char>(i & (kPorts - 1));
        if (!buffer->AddEventToBuffer(port, events[i & 1023])) {
            buffer->ResetPortEventCounts();
        }
        ++i;
        ++added;
    }
    counter.Stop();
    state.counters["allocs_per_event"] = static_cast<double>(counter.Count()) / static_cast<double>(added);
}
BENCHMARK(BM_AddEventToBuffer);

// One clock as the streams fill it: 64 tracks, each holding the buffer lock
// for its own fill; track id >> 4 is the port.
void BM_FullClock(benchmark::State& state) {
    constexpr unsigned kTracks = 64;
    constexpr unsigned kEventsPerTrack = 16;
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(kPorts, kPortBytes, "Main Buffer 0"));
    std::vector<zarn_midi::VoiceEvent> events;
    for (unsigned i = 0; i < kTracks * kEventsPerTrack; ++i) events.push_back(NoteOn(i));

    long clocks = 0;
    zarn::test::AllocationCounter counter;
    for (auto _ : state) {
        buffer->Reset();
        for (unsigned track = 0; track < kTracks; ++track) {
            std::lock_guard lock(buffer->GetMutex());
            const auto port = static_cast<unsigned char>(track >> 4);
            for (unsigned e = 0; e < kEventsPerTrack; ++e) {
                buffer->AddEventToBuffer(port, events[track * kEventsPerTrack + e]);
            }
            buffer->DoneAddingEventsToBuffer();
        }
        buffer->SetTickIndex(static_cast<unsigned>(clocks));
        buffer->SetHasData(true);
        ++clocks;
    }
    counter.Stop();
    state.counters["allocs_per_clock"] = static_cast<double>(counter.Count()) / static_cast<double>(clocks);
    state.SetItemsProcessed(clocks * kTracks * kEventsPerTrack);
}
BENCHMARK(BM_FullClock);

// The filler marks a buffer filled and waits until it needs data again; the
// player waits until it is ready and marks it played. One sample per round.
void BM_HandOffRoundTrip(benchmark::State& state) {
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(kPorts, kPortBytes, "Main Buffer 0"));
    std::atomic<bool> stop{false};
    std::thread player([&] {
        while (true) {
            if (!buffer->WaitUntilReadyForOutput()) continue;
            if (stop) return;
            buffer->SetHasData(false);
        }
    });

    std::vector<std::int64_t> samples;
    samples.reserve(1 << 20);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        buffer->SetHasData(true);
        buffer->WaitUntilNeedsData();
        const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
        if (samples.size() < samples.capacity()) samples.push_back(ns.count());
    }
    stop = true;
    buffer->SetHasData(true);
    player.join();

    if (!samples.empty()) {
        std::sort(samples.begin(), samples.end());
        state.counters["p50_ns"] = static_cast<double>(samples[samples.size() / 2]);
        state.counters["p99_ns"] = static_cast<double>(samples[samples.size() * 99 / 100]);
    }
}
BENCHMARK(BM_HandOffRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
