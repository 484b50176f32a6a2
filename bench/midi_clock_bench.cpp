// The MIDI clock on the real timer thread: long-run drift, per-clock
// lateness against the ideal grid (idle and under load), tempo changes that
// never take effect, and the delivery of delayed downbeats.
//
//   ./build/bench/midi_clock_bench [--minutes=N] [--long] [--seconds=N] [benchmark flags]
//
// --minutes sets the drift runs (5 by default, 30 with --long); --seconds the
// jitter and downbeat runs (60 by default).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "midi/Sources/clocks/delayed_gui.h"
#include "midi/Sources/clocks/standard_midi_clock_impl.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/thread_timer_service.h"

namespace {

double g_driftMinutes = 5.0;
double g_seconds = 60.0;

constexpr uint32_t kTicksPerClock = 20;
constexpr int kClocksPerClick = 24;

double ClockTimeOf(double bpm) { return 60.0 / (bpm * kClocksPerClick); }

// Runs a clock for the given time and returns the steady time of every clock.
std::vector<int64_t> RunClock(double clockTime, double seconds) {
    auto timers = std::make_shared<midi_platform::ThreadTimerService>();
    StandardMidiClockImpl clock(timers);
    std::vector<int64_t> times;
    times.reserve(static_cast<std::size_t>(seconds / clockTime * 1.1) + 16);
    std::mutex mutex;
    clock.SetMidiClockCallback([&](double) {
        std::lock_guard lock(mutex);
        times.push_back(midi_platform::NowNs());
    });
    clock.ArmPlayback(kTicksPerClock, kClocksPerClick, clockTime, 0, 0);
    clock.ContinuousMode();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    clock.DisarmPlayback();
    std::this_thread::sleep_for(std::chrono::duration<double>(clockTime * 3));
    std::lock_guard lock(mutex);
    return times;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size()))) - 1;
    return values[std::min(index, values.size() - 1)];
}

// |time - ideal| of each clock in ms, the ideal grid starting at the first clock.
std::vector<double> PhaseErrorsMs(const std::vector<int64_t>& times, double clockTime) {
    std::vector<double> errors;
    errors.reserve(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        const double ideal = static_cast<double>(times.front()) + static_cast<double>(k) * clockTime * 1e9;
        errors.push_back(std::abs(static_cast<double>(times[k]) - ideal) / 1e6);
    }
    return errors;
}

void BM_Drift(benchmark::State& state, double bpm, double tempoScale) {
    const double clockTime = ClockTimeOf(bpm) / tempoScale;
    for (auto _ : state) {
        const auto times = RunClock(clockTime, g_driftMinutes * 60.0);
        if (times.size() < 2) {
            state.SkipWithError("the clock did not run");
            return;
        }
        const double ideal = static_cast<double>(times.size() - 1) * clockTime * 1e9;
        const double actual = static_cast<double>(times.back() - times.front());
        const auto errors = PhaseErrorsMs(times, clockTime);
        state.counters["clocks"] = static_cast<double>(times.size());
        state.counters["drift_ms"] = (actual - ideal) / 1e6;
        state.counters["drift_pct"] = (actual - ideal) / ideal * 100.0;
        state.counters["max_phase_err_ms"] = *std::max_element(errors.begin(), errors.end());
    }
}
BENCHMARK_CAPTURE(BM_Drift, bpm120, 120.0, 1.0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Drift, bpm97, 97.0, 1.0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Drift, bpm300, 300.0, 1.0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Drift, bpm120_scale2, 120.0, 2.0)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Jitter(benchmark::State& state, int busyThreads) {
    const double clockTime = ClockTimeOf(120.0);
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> busy;
        for (int i = 0; i < busyThreads; ++i) {
            busy.emplace_back([&] {
                volatile uint64_t spin = 0;
                while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
            });
        }
        const auto times = RunClock(clockTime, g_seconds);
        stop = true;
        for (auto& t : busy) t.join();
        const auto errors = PhaseErrorsMs(times, clockTime);
        std::vector<double> intervals;  // |interval - clock time|
        for (std::size_t k = 1; k < times.size(); ++k) {
            intervals.push_back(std::abs(static_cast<double>(times[k] - times[k - 1]) - clockTime * 1e9) / 1e6);
        }
        state.counters["late_p50_ms"] = Percentile(errors, 50);
        state.counters["late_p90_ms"] = Percentile(errors, 90);
        state.counters["late_p99_ms"] = Percentile(errors, 99);
        state.counters["late_p99.9_ms"] = Percentile(errors, 99.9);
        state.counters["late_max_ms"] = Percentile(errors, 100);
        state.counters["interval_p99_ms"] = Percentile(intervals, 99);
    }
}
BENCHMARK_CAPTURE(BM_Jitter, idle, 0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Jitter, busy6, 6)->Iterations(1)->Unit(benchmark::kSecond);

// The timer thread alone: how late each 20 ms timer fires against its
// deadline, idle and with 6 busy threads. Separates the platform's wake-up
// precision from the clock's period correction above.
void BM_TimerLateness(benchmark::State& state, int busyThreads) {
    for (auto _ : state) {
        std::atomic<bool> stop{false};
        std::vector<std::thread> busy;
        for (int i = 0; i < busyThreads; ++i) {
            busy.emplace_back([&] {
                volatile uint64_t spin = 0;
                while (!stop.load(std::memory_order_relaxed)) spin = spin + 1;
            });
        }
        midi_platform::ThreadTimerService timers;
        std::mutex mutex;
        std::condition_variable done;
        std::vector<double> lateMs;
        const auto count = static_cast<std::size_t>(g_seconds / 0.020);
        lateMs.reserve(count);
        std::function<void()> next = [&] {
            const int64_t deadline = midi_platform::NowNs() + 20'000'000;
            timers.ScheduleOnce(20, [&, deadline] {
                std::lock_guard lock(mutex);
                lateMs.push_back(static_cast<double>(midi_platform::NowNs() - deadline) / 1e6);
                if (lateMs.size() < count) {
                    next();
                } else {
                    done.notify_all();
                }
            });
        };
        {
            std::lock_guard lock(mutex);
            next();
        }
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return lateMs.size() >= count; });
        lock.unlock();
        stop = true;
        for (auto& t : busy) t.join();
        state.counters["late_p50_ms"] = Percentile(lateMs, 50);
        state.counters["late_p99_ms"] = Percentile(lateMs, 99);
        state.counters["late_p99.9_ms"] = Percentile(lateMs, 99.9);
        state.counters["late_max_ms"] = Percentile(lateMs, 100);
    }
}
BENCHMARK_CAPTURE(BM_TimerLateness, idle, 0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TimerLateness, busy6, 6)->Iterations(1)->Unit(benchmark::kSecond);

// Each clock schedules a tempo change, alternately for its own tick (what the
// position tracker reports) and for a tick between it and the next clock;
// the next clock must run at the new tempo.
void BM_TempoChanges(benchmark::State& state) {
    constexpr int kChanges = 10'000;
    const double clockTimes[2] = {0.001, 0.002};
    for (auto _ : state) {
        auto timers = std::make_shared<midi_platform::ThreadTimerService>();
        StandardMidiClockImpl clock(timers);
        std::mutex mutex;
        std::condition_variable done;
        int clocks = 0;
        int notApplied = 0;
        double expectedBpm = 0.0;
        clock.SetMidiClockCallback([&](double bpm) {
            std::lock_guard lock(mutex);
            if (clocks > 0 && std::abs(bpm - expectedBpm) > 1e-9) ++notApplied;
            if (clocks == kChanges) {
                done.notify_all();
                return;
            }
            const uint32_t tick = clock.GetClockState().GetTickIndex();
            const double clockTime = clockTimes[clocks % 2];
            expectedBpm = 60.0 / (kClocksPerClick * clockTime);
            clock.SetClockTime(clockTime, clocks % 2 == 0 ? tick : tick + kTicksPerClock / 2);
            ++clocks;
        });
        clock.ArmPlayback(kTicksPerClock, kClocksPerClick, 0.0015, 0, 0);
        clock.ContinuousMode();
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return clocks == kChanges; });
        lock.unlock();
        clock.DisarmPlayback();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        state.counters["changes"] = kChanges;
        state.counters["never_applied"] = notApplied;
    }
}
BENCHMARK(BM_TempoChanges)->Iterations(1)->Unit(benchmark::kSecond);

// Eighth-note downbeats into a 0.22 s delay: how late each is delivered
// against its signal plus the delay, and how many due ticks wait at once.
void BM_DelayedGuiBacklog(benchmark::State& state, double bpm) {
    constexpr double kDelay = 0.22;
    const double interval = 30.0 / bpm;  // an eighth note
    for (auto _ : state) {
        const int ticks = static_cast<int>(g_seconds / interval);
        std::vector<int64_t> signalled(static_cast<std::size_t>(ticks), 0);
        std::vector<double> lateMs;
        std::mutex mutex;
        std::condition_variable changed;
        int delivered = 0;
        int backlog = 0;
        DelayedGui gui(
            [&](unsigned tick) {
                const int64_t now = midi_platform::NowNs();
                std::lock_guard lock(mutex);
                const int64_t due = signalled[tick] + static_cast<int64_t>(kDelay * 1e9);
                lateMs.push_back(static_cast<double>(now - due) / 1e6);
                ++delivered;
                int dueNotDelivered = 0;
                for (int i = 0; i < ticks; ++i) {
                    if (signalled[i] != 0 && signalled[i] + static_cast<int64_t>(kDelay * 1e9) <= now) ++dueNotDelivered;
                }
                backlog = std::max(backlog, dueNotDelivered - delivered);
                changed.notify_all();
            },
            kDelay);
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < ticks; ++i) {
            std::this_thread::sleep_until(start + std::chrono::duration<double>(i * interval));
            {
                std::lock_guard lock(mutex);
                signalled[static_cast<std::size_t>(i)] = midi_platform::NowNs();
            }
            gui.SignalDelayedCallback(static_cast<unsigned>(i));
        }
        std::unique_lock lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(5), [&] { return delivered == ticks; });
        state.counters["ticks"] = ticks;
        state.counters["delivered"] = delivered;
        state.counters["late_p50_ms"] = Percentile(lateMs, 50);
        state.counters["late_p99_ms"] = Percentile(lateMs, 99);
        state.counters["late_max_ms"] = Percentile(lateMs, 100);
        state.counters["max_backlog"] = backlog;
    }
}
BENCHMARK_CAPTURE(BM_DelayedGuiBacklog, eighths_bpm120, 120.0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_DelayedGuiBacklog, eighths_bpm200, 200.0)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // Our own flags first; the rest goes to Google Benchmark.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--minutes=", 10) == 0) {
            g_driftMinutes = std::atof(argv[i] + 10);
        } else if (std::strcmp(argv[i], "--long") == 0) {
            g_driftMinutes = 30.0;
        } else if (std::strncmp(argv[i], "--seconds=", 10) == 0) {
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
