// The edit panel's costs on builder songs (4/4, ppqn 480) on the real QML
// offscreen (software renderer) and the test engine: one added event with
// everything it rebuilds (the player's reload, the lists, the timeline), and
// one refresh of the event list.
//
// Targets: an added event at 400 bars and 500 events ≤ 300 ms; the event
// list's refresh at 2,000 events ≤ 20 ms.
#include <benchmark/benchmark.h>

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <string>

#include "bench/support/bench_show.h"
#include "bench/support/quick_bench.h"
#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/transpose.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/event_list_controller.h"
#include "musical_ui/controllers/Sources/marker_list_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"

namespace {

using zarn::bench::kBar;
using zarn::bench::Settle;

// The edit panel and the timeline, as the main window has them, on a song of
// `bars` bars with `events` events spread over it.
class EditBench : public zarn::bench::BenchShow {
public:
    EditBench(int bars, int events)
        : BenchShow(zarn::bench::BeatSong(bars), zarn::bench::SpreadEventsLog(bars, events)) {
        manager = std::make_shared<zarn::ShowManager>(player, [](const std::string&) {});
        editModel = std::make_shared<zarn::qt::EditModel>(manager, true);
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
        window.resize(1366, 620);
        QQmlComponent component(&qml);
        component.setData(R"(
            import QtQuick
            import com.tallowmere.zarn_ui
            import com.tallowmere.musical_ui
            Column {
                width: 1366
                property alias panel: editPanel
                property alias timelinePanel: timelinePanel
                ZarnTheme { id: theme }
                TimeLineEditPanel { id: timelinePanel; width: 1366 }
                EditPanel { id: editPanel; width: 1366; height: 400 }
            })",
                          QUrl("qrc:/edit_bench.qml"));
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        root->setParentItem(window.contentItem());
        auto* timelineView = root->property("timelinePanel").value<QQuickItem*>()->property("timelineControl")
                                 .value<QQuickItem*>();
        timeline = std::make_unique<zarn::qt::TimelineController>(timelineView, &qml, player, editModel, true, true);
        timeline->LoadSong("1");
        edit = std::make_unique<zarn::qt::EditController>(&qml, manager, editModel, player,
                                                           root->property("panel").value<QQuickItem*>(), *timeline,
                                                           true);
        edit->LoadSong("1");
    }
    ~EditBench() {
        edit.reset();
        timeline.reset();
        root.reset();
    }

    std::shared_ptr<zarn::ShowManager> manager;
    std::shared_ptr<zarn::qt::EditModel> editModel;
    QQmlApplicationEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<zarn::qt::TimelineController> timeline;
    std::unique_ptr<zarn::qt::EditController> edit;
};

void BM_MakeEvent(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const zarn::qt::EditModel& model = *bench.editModel;
    const std::size_t before = model.events.size();
    for (auto _ : state) {
        // Half a bar: in the largest show a cut starts just before bar 2,
        // and a tool's add is refused, not cut back, where it reaches into one.
        bench.edit->onZarnMakeEvent(CL::Transpose(kBar, kBar + kBar / 2, "", 2));
        Settle();
        state.PauseTiming();
        if (model.events.size() != before + 1) state.SkipWithError("the transposition was not added");
        bench.edit->UndoRequested();
        Settle();
        state.ResumeTiming();
    }
}

void BM_EventListRefresh(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) bench.edit->GetEventList()->Refresh();
}

// The parts of an added event, to see where its time goes.
void BM_PlayerReload(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) bench.player->LoadNewChangeLog();
}

void BM_TimelineRebuild(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.timeline->Rebuild();
        Settle();
    }
}

void BM_AddEventOnly(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.manager->PauseAndGetEditor()->AddEvent(CL::Transpose(kBar, 2 * kBar, "", 2));
        state.PauseTiming();
        bench.manager->PauseAndGetEditor()->Undo();
        state.ResumeTiming();
    }
}

void BM_TimelineClear(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.timeline->ClearItems();
        Settle();
    }
}

void BM_ListsRefresh(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        bench.edit->GetEventList()->Refresh();
        bench.edit->GetMarkerList()->Refresh();
    }
}

BENCHMARK(BM_TimelineClear)->Args({400, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListsRefresh)->Args({400, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayerReload)->Args({400, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineRebuild)->Args({400, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddEventOnly)->Args({400, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MakeEvent)->Args({100, 50})->Args({400, 500})->Args({1000, 2000})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventListRefresh)->Args({400, 500})->Args({1000, 2000})->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return zarn::bench::RunQuickBenchmarks(argc, argv); }
