// The timeline's costs on builder songs (4/4, ppqn 480) of 100, 400 and 1000
// bars with 50, 500 and 2,000 events, on the real QML offscreen (software
// renderer) and the test engine: a song load, a rebuild after one edit, one
// zoom step (1.0 → 1.6 with both label passes), one playhead update, and the
// nearest bars-and-beats position in an index of 10,000 records.
//
// Targets at 400 bars and 500 events: rebuild ≤ 200 ms, zoom step ≤ 16 ms,
// playhead ≤ 50 µs; 1000 bars ≤ 2.7 × the 400-bar times.
#include <benchmark/benchmark.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>

#include "bench/support/bench_show.h"
#include "bench/support/quick_bench.h"
#include "musical_ui/controllers/Sources/bars_beats_event_sequence.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"

namespace {

using zarn::bench::Settle;

// The timeline panel on a song of `bars` bars with `events` events spread
// over it.
class TimelineBench : public zarn::bench::BenchShow {
public:
    TimelineBench(int bars, int events)
        : BenchShow(zarn::bench::BeatSong(bars), zarn::bench::SpreadEventsLog(bars, events)) {
        manager = std::make_shared<zarn::ShowManager>(player);
        editModel = std::make_shared<zarn::qt::EditModel>(manager, true);
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(1366, 220);
        QQmlComponent component(&qml, QUrl("qrc:/qt/qml/com/tallowmere/musical_ui/qml/TimeLineEditPanel.qml"));
        panel.reset(qobject_cast<QQuickItem*>(component.create()));
        panel->setParentItem(window.contentItem());
        panel->setWidth(1366);
        view = panel->property("timelineControl").value<QQuickItem*>();
        timeline = std::make_unique<zarn::qt::TimelineController>(view, &qml, player, editModel, true, true);
        timeline->LoadSong("1");
    }
    ~TimelineBench() {
        timeline.reset();
        panel.reset();
    }

    std::shared_ptr<zarn::ShowManager> manager;
    std::shared_ptr<zarn::qt::EditModel> editModel;
    QQmlApplicationEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> panel;
    QQuickItem* view = nullptr;
    std::unique_ptr<zarn::qt::TimelineController> timeline;
};

void BM_LoadSong(benchmark::State& state) {
    TimelineBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.timeline->LoadSong("1");
        Settle();
    }
}

void BM_Rebuild(benchmark::State& state) {
    TimelineBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.timeline->ClearItems();
        bench.timeline->Rebuild();
        Settle();
    }
}

void BM_ZoomStep(benchmark::State& state) {
    TimelineBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    double scale = 1.0;
    for (auto _ : state) {
        scale = scale == 1.0 ? 1.6 : 1.0;
        bench.view->setProperty("viewScale", scale);
    }
}

void BM_SetPlayhead(benchmark::State& state) {
    TimelineBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int tick = 0;
    for (auto _ : state) {
        tick = (tick + 160) % 40000;
        bench.timeline->SetPlayhead(tick);
    }
}

void BM_NearestPosition(benchmark::State& state) {
    TL::TimelineSequence<TL::BarsBeats> records;
    for (uint32_t i = 0; i < 10000; ++i) records.push_back(TL::BarsBeats(i * 480, std::to_string(i / 4 + 1), i % 4 + 1));
    const zarn::qt::BarsBeatsEventSequence index(records);
    uint32_t t = 0;
    for (auto _ : state) {
        t = (t + 7919) % (10000 * 480);
        benchmark::DoNotOptimize(index.NearestPosition(t));
    }
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int bars : {100, 400, 1000})
        for (int events : {50, 500, 2000}) b->Args({bars, events});
}

BENCHMARK(BM_LoadSong)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rebuild)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZoomStep)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SetPlayhead)->Apply(Sizes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NearestPosition)->Unit(benchmark::kNanosecond);

}  // namespace

int main(int argc, char** argv) { return zarn::bench::RunQuickBenchmarks(argc, argv); }
