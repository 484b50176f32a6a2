// The MIDI output with 64 dense tracks at 300 bpm x 2.0 (one MIDI clock every
// 4.17 ms): the per-clock work against its budget of 0.42 ms (10 % of a
// clock), and real-time runs that count the clocks whose buffer was not ready
// and measure how long before its clock each buffer was filled.
//
//   ./build/bench/midi_output_bench [--seconds=N] [benchmark flags]
//
// --seconds sets the real-time runs (300 by default). The per-clock runs use
// the manual clock, so a FluidSynth render does exactly one clock of audio
// per clock. "loopback" is the test loopback's sink (it records every block);
// the real-time run uses a counting sink instead, so that five minutes of
// records do not fill the memory.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/showdata/voice_event.h"
#include "midi/Sources/clocks/standard_midi_clock_impl.h"
#include "midi/Sources/fluidsynth/fluid_synth_sink.h"
#include "midi/Sources/output/midi_output_win32.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "midi/Sources/platform/synth_choice.h"
#include "midi/Sources/platform/test_timer_service.h"
#include "midi/Sources/platform/thread_timer_service.h"

namespace {

double g_seconds = 300.0;

constexpr int kTracks = 64;
constexpr unsigned char kPorts = kTracks / 16;
constexpr std::uint32_t kTicksPerClock = 20;
constexpr int kClocksPerClick = 24;
constexpr double kBpm = 300.0 * 2.0;
constexpr double kClockTime = 60.0 / (kBpm * kClocksPerClick);
constexpr auto kClockNs = static_cast<std::int64_t>(kClockTime * 1e9);
constexpr double kBudgetMs = kClockTime * 1000.0 * 0.1;

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(p / 100.0 * static_cast<double>(values.size() - 1));
    return values[index];
}

// Dense tracks: every sixth clock (staggered by track) each track ends its
// note and starts the next, about 21 note pairs per clock; with
// g_controllerEveryClock every track also moves a controller (expression) at
// every clock, 107 events per clock; else only with its notes, 64.
constexpr std::uint32_t kClocksPerNote = 6;
bool g_controllerEveryClock = true;

void FillDense(MidiBuffer& buffer, std::uint32_t n) {
    for (int track = 0; track < kTracks; ++track) {
        const auto port = static_cast<unsigned char>(track >> 4);
        const auto channel = static_cast<std::uint8_t>(track & 0x0F);
        const std::uint32_t t = static_cast<std::uint32_t>(track);
        if ((n + t) % kClocksPerNote == 0) {
            const std::uint32_t note = (n + t) / kClocksPerNote;
            const auto previous = static_cast<std::uint8_t>(36 + (note + 47) % 48);
            const auto next = static_cast<std::uint8_t>(36 + note % 48);
            buffer.AddEventToBuffer(port,
                                    zarn_midi::VoiceEvent(0, static_cast<std::uint8_t>(0x80 | channel), previous, 0));
            buffer.AddEventToBuffer(port, zarn_midi::VoiceEvent(0, static_cast<std::uint8_t>(0x90 | channel), next, 90));
        }
        if (!g_controllerEveryClock && (n + t) % kClocksPerNote != 0) continue;
        buffer.AddEventToBuffer(port, zarn_midi::VoiceEvent(0, static_cast<std::uint8_t>(0xB0 | channel), 11,
                                                            static_cast<std::uint8_t>(64 + n % 64)));
    }
    buffer.DoneAddingEventsToBuffer();
    buffer.SetTickIndex(n * kTicksPerClock);
    buffer.SetClockNumber(static_cast<int>(n % kClocksPerClick));
    buffer.SetHasData(true);
}

// A sink that gives every block back at once and only counts.
class CountingSink : public midi_platform::SynthSink {
public:
    int Prepare(const midi_platform::Block&) override { return 0; }
    int Unprepare(const midi_platform::Block&) override { return 0; }
    int Send(const midi_platform::Block& block, midi_platform::BlockDone onDone) override {
        records_ += block.count;
        if (onDone) onDone(block);
        return 0;
    }
    int Restart() override { return 0; }
    void Stop() override {}
    std::uintptr_t Handle() const override { return reinterpret_cast<std::uintptr_t>(this); }
    void SetGain(float) override {}

private:
    std::atomic<std::uint64_t> records_{0};
};

enum class Sink { kLoopback, kCounting, kFluidSynth };

// The sink choice for one run; a FluidSynth render goes to a temporary file.
class SinkChoice {
public:
    explicit SinkChoice(Sink sink)
        : loopback_(midi_platform::LoopbackBackend::Create()), scope_(loopback_), path_(TempWav()) {
        if (sink == Sink::kCounting) {
            factory_ = std::make_unique<midi_platform::ScopedSynthSinkFactory>(
                [] { return std::make_unique<CountingSink>(); });
        } else if (sink == Sink::kFluidSynth) {
            factory_ = std::make_unique<midi_platform::ScopedSynthSinkFactory>(
                midi_platform::FluidSynthWavFactory(path_));
        }
    }
    ~SinkChoice() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

private:
    static std::string TempWav() {
        return (std::filesystem::temp_directory_path() / ("midi_output_bench_" + std::to_string(::getpid()) + ".wav"))
            .string();
    }

    std::shared_ptr<midi_platform::LoopbackBackend> loopback_;
    midi_platform::ScopedBackend scope_;
    std::string path_;
    std::unique_ptr<midi_platform::ScopedSynthSinkFactory> factory_;
};

// p50/p99 of ProcessMidiClock, each timed once its buffer is filled, so the
// figure is the output's own work (plus the render of one clock of audio).
// render: the manual clock moves one clock per clock, so a FluidSynth render
// renders one clock of audio inside the send; without it only the
// synthesizer's event calls are measured, as when it plays live and its
// audio thread renders.
void BM_PerClockWork(benchmark::State& state, Sink sink, bool render, bool controllerEveryClock = true) {
    g_controllerEveryClock = controllerEveryClock;
    SinkChoice choice(sink);
    auto manual = std::make_shared<midi_platform::ManualClock>(1'000'000'000);
    auto previousClock = midi_platform::SetClock(manual);
    {
        auto timers = std::make_shared<midi_platform::TestTimerService>(manual);
        StandardMidiClockImpl clock(timers);
        std::recursive_mutex engine;
        std::atomic<std::uint32_t> fills{0};
        MidiOutputWin32 output(
            kPorts, [&](MidiBuffer& b) { FillDense(b, fills++); }, [](unsigned) {}, [] {}, [] {},
            [](unsigned) { return false; }, clock, &engine);
        output.Initialize(kPorts);
        output.CreateSynthOutput();
        {
            std::unique_lock lock(engine);
            output.PrimeBuffers(lock);
        }
        output.ArmPlayback();
        std::vector<double> ms;
        for (auto _ : state) {
            state.PauseTiming();
            while (!output.GetPlayBuffer().GetHasData()) std::this_thread::yield();
            if (render) manual->Advance(kClockNs);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            output.ProcessMidiClock(kBpm);
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        output.DisarmPlayback();
        state.counters["p50_ms"] = Percentile(ms, 50);
        state.counters["p99_ms"] = Percentile(ms, 99);
        state.counters["max_ms"] = Percentile(ms, 100);
        state.counters["budget_ms"] = kBudgetMs;
        state.counters["missed_clocks"] = static_cast<double>(output.GetMissedClockCount());
    }
    midi_platform::SetClock(previousClock);
}
BENCHMARK_CAPTURE(BM_PerClockWork, loopback, Sink::kLoopback, true)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PerClockWork, counting, Sink::kCounting, true)->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PerClockWork, fluidsynth_events, Sink::kFluidSynth, false)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PerClockWork, fluidsynth_render, Sink::kFluidSynth, true)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PerClockWork, fluidsynth_events_fewer_controllers, Sink::kFluidSynth, false, false)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_PerClockWork, fluidsynth_render_fewer_controllers, Sink::kFluidSynth, true, false)
    ->Iterations(3000)
    ->Unit(benchmark::kMicrosecond);

// The real timer thread and the real clock for g_seconds: clocks whose
// buffer was not ready, and the time from the end of a buffer's fill to the
// start of its clock (the headroom; negative would be late).
void BM_RealTimeRun(benchmark::State& state, Sink sink) {
    g_controllerEveryClock = true;
    for (auto _ : state) {
        SinkChoice choice(sink);
        auto timers = std::make_shared<midi_platform::ThreadTimerService>();
        StandardMidiClockImpl clock(timers);
        std::recursive_mutex engine;
        const auto capacity = static_cast<std::size_t>(g_seconds / kClockTime * 1.2) + 64;
        std::vector<std::atomic<std::int64_t>> filledAt(capacity);
        std::vector<double> headroomMs;
        headroomMs.reserve(capacity);
        std::atomic<std::uint32_t> fills{0};
        MidiOutputWin32* out = nullptr;
        MidiOutputWin32 output(
            kPorts,
            [&](MidiBuffer& b) {
                const std::uint32_t n = fills++;
                FillDense(b, n);
                if (n < capacity) filledAt[n] = midi_platform::NowNs();
            },
            [](unsigned) {}, [] {},
            [&] {
                // Under the engine lock, before the clock's buffer plays.
                if (out == nullptr || !out->PlaybackIsActive()) return;
                MidiBuffer& buffer = out->GetPlayBuffer();
                if (!buffer.GetHasData()) return;
                const std::uint32_t n = buffer.GetTickIndex() / kTicksPerClock;
                if (n < capacity) headroomMs.push_back(static_cast<double>(midi_platform::NowNs() - filledAt[n]) / 1e6);
            },
            [](unsigned) { return false; }, clock, &engine);
        out = &output;
        output.Initialize(kPorts);
        output.CreateSynthOutput();
        {
            std::unique_lock lock(engine);
            output.PrimeBuffers(lock);
        }
        output.ArmPlayback();
        clock.ArmPlayback(kTicksPerClock, kClocksPerClick, kClockTime, 0, 0);
        clock.ContinuousMode();
        std::this_thread::sleep_for(std::chrono::duration<double>(g_seconds));
        {
            std::lock_guard lock(engine);
            output.DisarmPlayback();
        }
        state.counters["clocks"] = static_cast<double>(headroomMs.size());
        state.counters["not_ready_clocks"] = static_cast<double>(output.GetMissedClockCount());
        // The first four buffers were primed before the start: left out.
        if (headroomMs.size() > 4) headroomMs.erase(headroomMs.begin(), headroomMs.begin() + 4);
        state.counters["headroom_min_ms"] = Percentile(headroomMs, 0);
        state.counters["headroom_p1_ms"] = Percentile(headroomMs, 1);
        state.counters["headroom_p50_ms"] = Percentile(headroomMs, 50);
    }
}
BENCHMARK_CAPTURE(BM_RealTimeRun, counting, Sink::kCounting)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_RealTimeRun, fluidsynth, Sink::kFluidSynth)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
            g_seconds = std::atof(argv[i] + 10);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
