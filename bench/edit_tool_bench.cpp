// The edit tools' costs on the real QML offscreen (software renderer) and the
// test engine: opening the caesura tool (controller, window from the compiled
// QML, preset) on a builder song of 400 bars (4/4, ppqn 480) with 50 click
// regions, and building the bar list from 10,000 bars-and-beats entries;
// opening the OSC cue tool on that song with a change log of 50 destinations.
//
// Targets: opening the caesura tool median under 50 ms; the bar list from
// 10,000 entries under 2 ms; opening the OSC cue tool median under 50 ms.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <memory>
#include <string>

#include "bench/support/bench_show.h"
#include "bench/support/quick_bench.h"
#include "core/Sources/changelog/network_path.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "musical_ui/controllers/Sources/caesura_tool_controller.h"
#include "musical_ui/controllers/Sources/osc_tool_controller.h"

namespace {

using zarn::bench::kBar;

// The song's beat starts in bar 2, where the first click region is.
class ToolBench : public zarn::bench::BenchShow {
public:
    ToolBench(int bars, int clickRegions, int destinations = 0)
        : BenchShow(zarn::bench::BeatSong(bars, kBar), ToolLog(bars, clickRegions, destinations)) {
        player->LoadSong("1");
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    QQmlApplicationEngine qml;

private:
    static zarn::test::ChangeLogBuilder ToolLog(int bars, int clickRegions, int destinations) {
        zarn::test::ChangeLogBuilder log = zarn::bench::SongLog(bars);
        // Eighth-note clicks over one bar in every few bars.
        const uint32_t stride = static_cast<uint32_t>(bars / clickRegions) * kBar;
        for (int i = 0; i < clickRegions; ++i) {
            const uint32_t at = kBar + stride * static_cast<uint32_t>(i);
            log.Click(at, at + kBar, 4);
        }
        for (int i = 1; i <= destinations; ++i) {
            log.Network(CL::NetworkPath("Destination " + std::to_string(i), "NETWORK" + std::to_string(i),
                                        "10.0.0." + std::to_string(i), CL::NetworkMode::udp, 53000));
        }
        return log;
    }
};

void BM_OpenCaesuraTool(benchmark::State& state) {
    ToolBench bench(400, 50);
    const uint32_t tick = 200 * kBar + 480;
    for (auto _ : state) {
        zarn::qt::CaesuraToolController tool(&bench.qml, bench.player, nullptr, nullptr);
        tool.onCaesuraButtonClicked(bench.player->GetBarBeatByTick(tick), bench.player->GetMinStartTickIndex());
        tool.ConnectSignals();
        benchmark::DoNotOptimize(tool.GetQmlObject());
        state.PauseTiming();
        // The window goes by deferred deletion: outside the measure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_OpenOscTool(benchmark::State& state) {
    ToolBench bench(400, 50, 50);
    const uint32_t tick = 200 * kBar + 480;
    for (auto _ : state) {
        zarn::qt::OscToolController tool(&bench.qml, bench.player, nullptr, nullptr);
        tool.onToolButtonClicked(bench.player->GetBarBeatByTick(tick), bench.player->GetMinStartTickIndex());
        tool.ConnectSignals();
        benchmark::DoNotOptimize(tool.GetQmlObject());
        state.PauseTiming();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
}

void BM_BarListModel(benchmark::State& state) {
    TL::TimelineSequence<TL::BarsBeats> sequence;
    for (uint32_t i = 0; i < 10000; ++i) {
        sequence.push_back(TL::BarsBeats(i * 480, std::to_string(i / 4), i % 4 + 1));
    }
    for (auto _ : state) {
        zarn::qt::BarListModel model(nullptr, &sequence, 1900);
        benchmark::DoNotOptimize(model.rowCount());
    }
}

BENCHMARK(BM_OpenCaesuraTool)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenOscTool)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_BarListModel)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) { return zarn::bench::RunQuickBenchmarks(argc, argv); }
