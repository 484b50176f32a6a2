// Costs of the two notification buses on the paths the player uses all the
// time: dropped events, queued events, delivery, and notifying an unused name.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"

namespace {

// The names the program registers, so lookups walk a realistic map.
void RegisterProgramIds(notify::GuiDispatcher& gui) {
    namespace n = notify::names;
    const std::string* shown[] = {
        &n::playback_started, &n::playback_stopped, &n::playback_paused,    &n::playback_fading,
        &n::statusFlowControl, &n::key,             &n::tempo,              &n::meter,
        &n::transposition,    &n::tempo_scale,      &n::bar_beat,           &n::marker,
        &n::page_num,         &n::playhead,         &n::song_title,         &n::songLoaded,
        &n::midiCommandLearned, &n::midiCommandCanceled, &n::midiNotifyOfMidiMessage, &n::vamp_on,
        &n::vamp_off,
    };
    int id = 0;
    for (const auto* name : shown) gui.RegisterEventType(*name, id++);
    gui.RegisterEventType("statusVolume", id);
}

// Target: under 50 ns, one lookup and no allocation.
void BM_SendWithoutId(benchmark::State& state) {
    notify::GuiDispatcher gui;
    RegisterProgramIds(gui);
    std::uint32_t tick = 0;
    for (auto _ : state) gui.SendCaesura(tick++);
    if (gui.QueuedEventCount() != 0) state.SkipWithError("an unregistered event was queued");
}
BENCHMARK(BM_SendWithoutId);

// Target: under 1 us while the thread delivers; never waits for the callback.
void BM_SendWhileDelivering(benchmark::State& state) {
    notify::GuiDispatcher gui;
    RegisterProgramIds(gui);
    std::atomic<std::int64_t> delivered = 0;
    gui.SetEventFuncAndStartDispatchThread([&](int, int, const char*, void*) { delivered.fetch_add(1); }, nullptr);
    int tick = 0;
    for (auto _ : state) gui.SendPlayhead(tick++);
    state.SetItemsProcessed(state.iterations());
    gui.Shutdown();
}
BENCHMARK(BM_SendWhileDelivering)->UseRealTime();

// Target: at least 10^6 events a second into a callback that copies the text.
void BM_Delivery(benchmark::State& state) {
    const auto batch = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        notify::GuiDispatcher gui;
        RegisterProgramIds(gui);
        for (std::int64_t i = 0; i < batch; ++i) gui.SendSongTitle("Act One, Scene Two: The Lighthouse");
        std::atomic<std::int64_t> delivered = 0;
        std::string copy;
        state.ResumeTiming();

        gui.SetEventFuncAndStartDispatchThread(
            [&](int, int, const char* text, void*) {
                copy = text;
                delivered.fetch_add(1, std::memory_order_release);
            },
            nullptr);
        while (delivered.load(std::memory_order_acquire) < batch) std::this_thread::yield();

        state.PauseTiming();
        gui.Shutdown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_Delivery)->Arg(100000)->UseRealTime()->Unit(benchmark::kMillisecond);

// Two short holds of the bus's mutex and a walk that finds nothing.
void BM_NotifyWithoutListeners(benchmark::State& state) {
    notify::CallbackDispatcher bus;
    int targets[4];
    for (auto& t : targets) bus.AddCallback(&t, notify::names::midiCommandPlay, [](void*) {});
    for (auto _ : state) bus.Notify(notify::names::reportTargetTempo, nullptr);
}
BENCHMARK(BM_NotifyWithoutListeners);

}  // namespace

BENCHMARK_MAIN();
