// The MIDI clock on the real timer thread: raw drift with stalls included
// and the stalls themselves at every tempo, idle, with 6 busy threads and
// with forced stalls; per-clock lateness against the ideal grid (idle and
// under load) beside the timer thread's own lateness in the same run; the
// timer thread with and without a polled last stretch before each deadline;
// tempo changes that never take effect; the delivery of delayed downbeats.
//
//   ./build/bench/midi_clock_bench [--minutes=N] [--long] [--seconds=N] [benchmark flags]
//
// --minutes sets the drift runs (1 by default; 5 gives the 1-minute and the
// 5-minute drift side by side; 30 with --long); --seconds the lateness and
// downbeat runs (20 by default). Each drift run runs the five tempos at once
// (one timer thread each), so all five take the run's time once.
//
// Built with ZARN_BENCH_WITHOUT_SCHEDULE_AT defined, it compiles against a
// timer layer that only has ScheduleOnce, to measure an earlier clock in
// the same way.
#include <benchmark/benchmark.h>
#include <time.h>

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

double g_driftMinutes = 1.0;
double g_seconds = 20.0;

constexpr uint32_t kTicksPerClock = 20;
constexpr int kClocksPerClick = 24;

double ClockTimeOf(double bpm) { return 60.0 / (bpm * kClocksPerClick); }

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    return values[std::min(index > 0 ? index - 1 : 0, values.size() - 1)];
}

std::shared_ptr<midi_platform::ThreadTimerService> MakeTimerThread([[maybe_unused]] int64_t finishWaitNs) {
#ifdef ZARN_BENCH_WITHOUT_SCHEDULE_AT
    return std::make_shared<midi_platform::ThreadTimerService>();
#else
    return std::make_shared<midi_platform::ThreadTimerService>(finishWaitNs);
#endif
}

class BusyThreads {
public:
    explicit BusyThreads(int count) {
        for (int i = 0; i < count; ++i) {
            threads_.emplace_back([this] {
                volatile uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
        }
    }
    ~BusyThreads() {
        stop_ = true;
        for (auto& thread : threads_) thread.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

// A timer thread that also records how late each timer fired against the
// deadline it was set for: the platform's wake-up lateness, measured in the
// same run as the clock it serves. With forced stalls, once a second a timer
// callback first sleeps 30, 100 or 300 ms in turn, as a machine that stops
// the timer thread would.
class LatenessRecordingTimers : public midi_platform::TimerService {
public:
    explicit LatenessRecordingTimers(int64_t finishWaitNs, bool forcedStalls = false)
        : inner_(MakeTimerThread(finishWaitNs)), forcedStalls_(forcedStalls) {}

    bool BeginPeriod(unsigned periodMs) override { return inner_->BeginPeriod(periodMs); }
    bool EndPeriod(unsigned periodMs) override { return inner_->EndPeriod(periodMs); }
    midi_platform::TimerId ScheduleOnce(unsigned delayMs, std::function<void()> fn) override {
        const int64_t deadline = midi_platform::NowNs() + static_cast<int64_t>(delayMs) * 1'000'000;
        return inner_->ScheduleOnce(delayMs, Recorded(deadline, std::move(fn)));
    }
#ifndef ZARN_BENCH_WITHOUT_SCHEDULE_AT
    midi_platform::TimerId ScheduleAt(int64_t deadlineNs, std::function<void()> fn) override {
        return inner_->ScheduleAt(deadlineNs, Recorded(deadlineNs, std::move(fn)));
    }
#endif
    bool Cancel(midi_platform::TimerId id) override { return inner_->Cancel(id); }

    std::vector<double> LatenessMs() {
        std::lock_guard lock(mutex_);
        return lateMs_;
    }

private:
    static constexpr int64_t kStallEveryNs = 1'000'000'000;
    static constexpr int kStallMs[] = {30, 100, 300};

    void MaybeStall() {
        if (!forcedStalls_) return;
        const int64_t now = midi_platform::NowNs();
        if (lastStallNs_ == 0) lastStallNs_ = now;
        if (now - lastStallNs_ < kStallEveryNs) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kStallMs[nextStall_++ % std::size(kStallMs)]));
        lastStallNs_ = midi_platform::NowNs();
    }

    std::function<void()> Recorded(int64_t deadline, std::function<void()> fn) {
        return [this, deadline, fn = std::move(fn)] {
            MaybeStall();
            {
                std::lock_guard lock(mutex_);
                lateMs_.push_back(static_cast<double>(midi_platform::NowNs() - deadline) / 1e6);
            }
            fn();
        };
    }

    std::shared_ptr<midi_platform::ThreadTimerService> inner_;
    const bool forcedStalls_;
    int64_t lastStallNs_ = 0;  // on the timer thread only
    std::size_t nextStall_ = 0;
    std::mutex mutex_;
    std::vector<double> lateMs_;
};

struct ClockRun {
    std::vector<int64_t> times;  // steady time of every clock
    std::vector<double> timerLateMs;
    uint64_t reanchors = 0;
    uint64_t stallsCaughtUp = 0;
    double caughtUpMs = 0.0;
};

// Runs a clock for the given time.
ClockRun RunClock(double clockTime, double seconds, int64_t finishWaitNs = 0, bool forcedStalls = false) {
    auto timers = std::make_shared<LatenessRecordingTimers>(finishWaitNs, forcedStalls);
    ClockRun run;
    {
        StandardMidiClockImpl clock(timers);
        run.times.reserve(static_cast<std::size_t>(seconds / clockTime * 1.1) + 16);
        std::mutex mutex;
        clock.SetMidiClockCallback([&](double) {
            std::lock_guard lock(mutex);
            run.times.push_back(midi_platform::NowNs());
        });
        clock.ArmPlayback(kTicksPerClock, kClocksPerClick, clockTime, 0, 0);
        clock.ContinuousMode();
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        clock.DisarmPlayback();
        std::this_thread::sleep_for(std::chrono::duration<double>(clockTime * 3 + 0.5));
#ifndef ZARN_BENCH_WITHOUT_SCHEDULE_AT
        const auto grid = clock.GetChrono().GetGridStatistics();
        run.reanchors = grid.reanchors;
        run.stallsCaughtUp = grid.stallsCaughtUp;
        run.caughtUpMs = static_cast<double>(grid.caughtUpNs) / 1e6;
#endif
    }
    run.timerLateMs = timers->LatenessMs();
    return run;
}

// |time - ideal| of each clock in ms, the ideal grid starting at the first clock.
std::vector<double> GridErrorsMs(const std::vector<int64_t>& times, double clockTime) {
    std::vector<double> errors;
    errors.reserve(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
        const double ideal = static_cast<double>(times.front()) + static_cast<double>(k) * clockTime * 1e9;
        errors.push_back(std::abs(static_cast<double>(times[k]) - ideal) / 1e6);
    }
    return errors;
}

// Raw drift of the clocks up to the last one within `seconds` of the first:
// the time they took against the time they should take, stalls included.
double RawDriftPct(const std::vector<int64_t>& times, double clockTime, double seconds) {
    const int64_t until = times.front() + static_cast<int64_t>(seconds * 1e9);
    const auto last = std::upper_bound(times.begin(), times.end(), until) - 1;
    const auto clocks = static_cast<double>(last - times.begin());
    if (clocks < 1) return 0.0;
    const double ideal = clocks * clockTime * 1e9;
    return (static_cast<double>(*last - times.front()) - ideal) / ideal * 100.0;
}

void ReportDrift(benchmark::State& state, const std::string& prefix, const ClockRun& run, double clockTime) {
    if (run.times.size() < 2) {
        state.SkipWithError("the clock did not run");
        return;
    }
    const double periodMs = clockTime * 1e3;
    const auto errors = GridErrorsMs(run.times, clockTime);
    const double totalSeconds = static_cast<double>(run.times.back() - run.times.front()) / 1e9;
    double minSpacingMs = periodMs;
    for (std::size_t k = 1; k < run.times.size(); ++k) {
        minSpacingMs = std::min(minSpacingMs, static_cast<double>(run.times[k] - run.times[k - 1]) / 1e6);
    }
    // A stall: a timer that fired a whole period or more after its deadline.
    const auto stalls = std::count_if(run.timerLateMs.begin(), run.timerLateMs.end(),
                                      [&](double lateMs) { return lateMs >= periodMs; });
    state.counters[prefix + "clocks"] = static_cast<double>(run.times.size());
    state.counters[prefix + "drift1m_pct"] = RawDriftPct(run.times, clockTime, 60.0);
    if (totalSeconds > 61.0) state.counters[prefix + "drift_pct"] = RawDriftPct(run.times, clockTime, totalSeconds);
    state.counters[prefix + "stalls"] = static_cast<double>(stalls);
    state.counters[prefix + "reanchors"] = static_cast<double>(run.reanchors);
    // What the clock itself says it made up (0 for a clock that re-anchors).
    state.counters[prefix + "caught_up_stalls"] = static_cast<double>(run.stallsCaughtUp);
    state.counters[prefix + "caught_up_ms"] = run.caughtUpMs;
    state.counters[prefix + "min_spacing_periods"] = minSpacingMs / periodMs;
    state.counters[prefix + "grid_p99_ms"] = Percentile(errors, 99);
    state.counters[prefix + "grid_max_ms"] = Percentile(errors, 100);
    state.counters[prefix + "timer_p99_ms"] = Percentile(run.timerLateMs, 99);
}

struct Tempo {
    const char* name;
    double bpm;
    double scale;
};
const Tempo kTempos[] = {
    {"bpm40", 40.0, 1.0}, {"bpm97", 97.0, 1.0}, {"bpm120", 120.0, 1.0}, {"bpm300", 300.0, 1.0},
    {"bpm120x2", 120.0, 2.0},
};

// Every tempo at once, each clock on its own timer thread, for --minutes:
// the raw drift over the first minute and over the whole run (from 1.1
// minutes on), stalls included, and the stalls themselves. Idle, beside 6
// busy threads, or with forced stalls on every timer thread.
void BM_Drift(benchmark::State& state, int busyThreads, bool forcedStalls) {
    for (auto _ : state) {
        std::vector<ClockRun> runs(std::size(kTempos));
        {
            BusyThreads busy(busyThreads);
            std::vector<std::thread> threads;
            for (std::size_t i = 0; i < std::size(kTempos); ++i) {
                threads.emplace_back([&, i] {
                    runs[i] = RunClock(ClockTimeOf(kTempos[i].bpm) / kTempos[i].scale, g_driftMinutes * 60.0, 0,
                                       forcedStalls);
                });
            }
            for (auto& thread : threads) thread.join();
        }
        for (std::size_t i = 0; i < std::size(kTempos); ++i) {
            ReportDrift(state, std::string(kTempos[i].name) + "_", runs[i],
                        ClockTimeOf(kTempos[i].bpm) / kTempos[i].scale);
        }
    }
}
BENCHMARK_CAPTURE(BM_Drift, idle, 0, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Drift, busy6, 6, false)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Drift, forced_stalls, 0, true)->Iterations(1)->Unit(benchmark::kSecond);

// Per-clock lateness against the ideal grid at 120 bpm, beside how late the
// timer thread itself fired the same clocks' timers.
void BM_Jitter(benchmark::State& state, int busyThreads, int64_t finishWaitNs) {
    const double clockTime = ClockTimeOf(120.0);
    for (auto _ : state) {
        ClockRun run;
        {
            BusyThreads busy(busyThreads);
            run = RunClock(clockTime, g_seconds, finishWaitNs);
        }
        const auto errors = GridErrorsMs(run.times, clockTime);
        state.counters["clocks"] = static_cast<double>(run.times.size());
        state.counters["late_p50_ms"] = Percentile(errors, 50);
        state.counters["late_p99_ms"] = Percentile(errors, 99);
        state.counters["late_p99.9_ms"] = Percentile(errors, 99.9);
        state.counters["late_max_ms"] = Percentile(errors, 100);
        state.counters["timer_p50_ms"] = Percentile(run.timerLateMs, 50);
        state.counters["timer_p99_ms"] = Percentile(run.timerLateMs, 99);
        state.counters["timer_p99.9_ms"] = Percentile(run.timerLateMs, 99.9);
        state.counters["timer_max_ms"] = Percentile(run.timerLateMs, 100);
#ifndef ZARN_BENCH_WITHOUT_SCHEDULE_AT
        state.counters["reanchors"] = static_cast<double>(run.reanchors);
#endif
    }
}
BENCHMARK_CAPTURE(BM_Jitter, idle, 0, 0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Jitter, busy6, 6, 0)->Iterations(1)->Unit(benchmark::kSecond);
#ifndef ZARN_BENCH_WITHOUT_SCHEDULE_AT
BENCHMARK_CAPTURE(BM_Jitter, idle_polled200us, 0, 200'000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_Jitter, busy6_polled200us, 6, 200'000)->Iterations(1)->Unit(benchmark::kSecond);
#endif

double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// The timer thread alone: how late each 20 ms timer fires against its
// deadline, idle and with 6 busy threads, and the timer thread's processor
// time as a share of one core. Delay timers (ScheduleOnce, 20 ms from when
// each is set) or a grid of deadlines (ScheduleAt), the latter optionally
// polling the last finishWaitNs before each deadline.
void BM_TimerLateness(benchmark::State& state, int busyThreads, bool grid, int64_t finishWaitNs) {
    constexpr int64_t kPeriodNs = 20'000'000;
    for (auto _ : state) {
        BusyThreads busy(busyThreads);
        auto timers = MakeTimerThread(finishWaitNs);
        std::mutex mutex;
        std::condition_variable done;
        std::vector<double> lateMs;
        const auto count = static_cast<std::size_t>(g_seconds * 1e9 / kPeriodNs);
        lateMs.reserve(count);
        double cpuStart = 0.0;
        double cpuEnd = 0.0;
        int64_t wallStart = 0;
        int64_t wallEnd = 0;
        [[maybe_unused]] int64_t gridDeadline = midi_platform::NowNs();
        std::function<void()> scheduleNext;
        const auto fired = [&](int64_t deadline) {
            const int64_t now = midi_platform::NowNs();
            std::lock_guard lock(mutex);
            lateMs.push_back(static_cast<double>(now - deadline) / 1e6);
            if (lateMs.size() == 1) {
                cpuStart = ThreadCpuSeconds();
                wallStart = now;
            }
            if (lateMs.size() < count) {
                scheduleNext();
            } else {
                cpuEnd = ThreadCpuSeconds();
                wallEnd = now;
                done.notify_all();
            }
        };
        scheduleNext = [&] {
            if (!grid) {
                const int64_t deadline = midi_platform::NowNs() + kPeriodNs;
                timers->ScheduleOnce(kPeriodNs / 1'000'000, [&fired, deadline] { fired(deadline); });
                return;
            }
#ifndef ZARN_BENCH_WITHOUT_SCHEDULE_AT
            const int64_t deadline = gridDeadline += kPeriodNs;
            timers->ScheduleAt(deadline, [&fired, deadline] { fired(deadline); });
#endif
        };
        {
            std::lock_guard lock(mutex);
            scheduleNext();
        }
        std::unique_lock lock(mutex);
        done.wait(lock, [&] { return lateMs.size() >= count; });
        lock.unlock();
        timers.reset();  // joins the timer thread before the locals go
        state.counters["late_p50_ms"] = Percentile(lateMs, 50);
        state.counters["late_p99_ms"] = Percentile(lateMs, 99);
        state.counters["late_p99.9_ms"] = Percentile(lateMs, 99.9);
        state.counters["late_max_ms"] = Percentile(lateMs, 100);
        state.counters["timer_cpu_pct"] =
            wallEnd > wallStart ? (cpuEnd - cpuStart) / (static_cast<double>(wallEnd - wallStart) / 1e9) * 100.0 : 0.0;
    }
}
BENCHMARK_CAPTURE(BM_TimerLateness, delay_idle, 0, false, 0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TimerLateness, delay_busy6, 6, false, 0)->Iterations(1)->Unit(benchmark::kSecond);
#ifndef ZARN_BENCH_WITHOUT_SCHEDULE_AT
BENCHMARK_CAPTURE(BM_TimerLateness, grid_idle, 0, true, 0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TimerLateness, grid_busy6, 6, true, 0)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TimerLateness, grid_idle_polled200us, 0, true, 200'000)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_TimerLateness, grid_busy6_polled200us, 6, true, 200'000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
#endif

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
