// MIDI input on the loopback backend: the time from an injected message to
// its bound function, and how many GUI activity events a clock flood makes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Sources/notifications/event_observer.h"
#include "midi/Sources/input/midi_message_dispatcher.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/loopback_backend.h"

namespace {

using Clock = std::chrono::steady_clock;

// Takes the samples by copy, so sorting leaves the caller's vector in its order. p is a fraction
// from 0 to 1, and the rank is cut down to a whole index: 20000 samples at 0.99 give 19799.01, so
// element 19799. No samples give 0.
double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
    return values[at];
}

// Target: p99 below 1 ms from Inject to the bound function.
void BM_InjectToBoundFunction(benchmark::State& state) {
    auto loop = midi_platform::LoopbackBackend::Create();
    loop->SetInputDevices({"Keyboard"});
    midi_platform::ScopedBackend installed(loop);
    MidiMessageDispatcher dispatcher;
    std::atomic<std::int64_t> calls = 0;
    // The release increment pairs with the acquire loads in the timing loop, which may run on
    // another thread.
    dispatcher.SetMidiBinding({0x90, 0x3C}, [&] { calls.fetch_add(1, std::memory_order_release); });
    dispatcher.ConnectWithSourceIndex(0);
    dispatcher.Start();

    std::vector<double> latenciesUs;
    for (auto _ : state) {
        // Read before the inject, so a call that lands before the wait begins still counts as a
        // change.
        const auto before = calls.load(std::memory_order_acquire);
        const auto start = Clock::now();
        loop->Inject(0, {0x90, 0x3C, 0x64});
        // Spins instead of sleeping, so no wake-up delay is added to the sample.
        while (calls.load(std::memory_order_acquire) == before) {
        }
        // The end time is taken before push_back runs, so a growing vector does not lengthen this
        // sample.
        latenciesUs.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    dispatcher.Disconnect();
    state.counters["p50_us"] = Percentile(latenciesUs, 0.50);
    state.counters["p99_us"] = Percentile(latenciesUs, 0.99);
    // The samples are in microseconds, so 1000 is the 1 ms limit, and exactly 1000 fails too.
    if (Percentile(latenciesUs, 0.99) >= 1000) state.SkipWithError("p99 is 1 ms or more");
}
BENCHMARK(BM_InjectToBoundFunction)->Iterations(20000)->UseRealTime();

// Reported, no target: every clock byte is one MIDI activity event for the GUI.
void BM_ClockFloodGuiActivity(benchmark::State& state) {
    auto loop = midi_platform::LoopbackBackend::Create();
    loop->SetInputDevices({"Clock"});
    midi_platform::ScopedBackend installed(loop);
    std::atomic<std::int64_t> guiEvents = 0;
    notify::EventObserver::RegisterMidiNotification(18);
    notify::EventObserver::SetCallbackFunc([&](int, int, const char*, void*) { guiEvents.fetch_add(1); }, nullptr);
    MidiMessageDispatcher dispatcher;
    dispatcher.ConnectWithSourceIndex(0);
    dispatcher.Start();

    const auto clocks = static_cast<std::size_t>(state.range(0));
    std::int64_t delivered = 0;
    double seconds = 0;
    for (auto _ : state) {
        // The counter is never reset, so the goal is relative: with 10000 clocks and 10000 events
        // already counted, it is 20000.
        const auto target = guiEvents.load() + static_cast<std::int64_t>(clocks);
        const auto start = Clock::now();
        loop->Inject(0, std::vector<std::uint8_t>(clocks, 0xF8));
        loop->WaitUntilDelivered();
        // Time runs on until the callback has counted the whole flood, not just until the input is
        // delivered.
        while (guiEvents.load() < target) {
        }
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        delivered += static_cast<std::int64_t>(clocks);
    }
    dispatcher.Disconnect();
    notify::EventObserver::Shutdown();
    state.counters["gui_events_per_s"] = seconds > 0 ? static_cast<double>(delivered) / seconds : 0;
}
BENCHMARK(BM_ClockFloodGuiActivity)->Arg(10000)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
