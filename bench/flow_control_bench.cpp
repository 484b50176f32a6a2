// The flow control on a song with 200 control events: one stepper step (loop
// ends, advance, one MIDI clock) per iteration, a seek to a random tick, and
// the rebuild of the control-event map after a change-log reload.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "player_core/Sources/flow_control/flow_stepper.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/flow_control/flow_rig.h"

namespace {

constexpr unsigned int kBar = 1920;
constexpr unsigned int kBars = 200;
constexpr unsigned int kLength = kBar + kBars * kBar;

// One control event per bar from the second on: repeats of value 2, cuts,
// caesuras and skip regions in turn.
CL::ChangeLog BusySong() {
    zarn::test::ChangeLogBuilder log("S");
    log.Song("1", "One", 480, kLength);
    for (unsigned int i = 0; i < kBars; ++i) {
        const unsigned int bar = kBar + i * kBar;
        switch (i % 4) {
            case 0: log.Repeat(bar, bar + 960, 2); break;
            case 1: log.Cut(bar, bar + 480); break;
            case 2: log.Caesura(bar + 960); break;
            default: log.Fermata(bar, bar + kBar); break;
        }
    }
    return log.Build();
}

zarn::test::FlowRig& Rig() {
    static auto* rig = new zarn::test::FlowRig(BusySong());
    return *rig;
}

void BM_StepPerMidiClock(benchmark::State& state) {
    auto& rig = Rig();
    rig.Flow().FullReset();
    FlowStepper stepper(rig.Flow());
    for (auto _ : state) {
        const FlowStepper::Step step = stepper.StepOnce();
        if (step.outcome == FlowStepper::Outcome::Held) {
            rig.Flow().OnCaesuraStop();
        } else if (step.outcome == FlowStepper::Outcome::Ended) {
            rig.Flow().Seek(0);
        }
        benchmark::DoNotOptimize(step.to);
    }
}
BENCHMARK(BM_StepPerMidiClock);

void BM_SeekToRandomTick(benchmark::State& state) {
    auto& rig = Rig();
    std::mt19937 random(1);
    std::uniform_int_distribution<unsigned int> tick(0, kLength - 1);
    for (auto _ : state) benchmark::DoNotOptimize(rig.Flow().Seek(tick(random)));
}
BENCHMARK(BM_SeekToRandomTick);

void BM_NotifyNewChangeLog(benchmark::State& state) {
    auto& rig = Rig();
    for (auto _ : state) rig.Flow().NotifyNewChangeLog();
}
BENCHMARK(BM_NotifyNewChangeLog)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
