// The edit panel's costs on builder songs (4/4, ppqn 480) on the real QML
// offscreen (software renderer) and the test engine: one added event with
// everything it rebuilds (the player's reload, the lists, the timeline), and
// one refresh of the event list.
//
// Targets: an added event at 400 bars and 500 events ≤ 300 ms; the event
// list's refresh at 2,000 events ≤ 20 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <memory>
#include <string>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/changelog/transpose.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/event_list_controller.h"
#include "musical_ui/controllers/Sources/marker_list_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kBar = 1920;

// One song with `bars` bars and `events` events spread over it: vamps,
// markers, caesuras and cuts in turn, each inside its own stretch; the edit
// panel and the timeline on it, as the main window has them.
class EditBench {
public:
    EditBench(int bars, int events) {
        const uint32_t length = static_cast<uint32_t>(bars) * kBar;
        zarn::test::SongDef song{"1", "One", 480, length};
        zarn::test::TrackDef track;
        track.name = "Beat";
        track.events = {zarn::test::NoteOn(0, 60), zarn::test::NoteOff(240, 60)};
        song.tracks = {track};
        zarn::test::ChangeLogBuilder log("S");
        log.Song("1", "One", 480, length);
        const uint32_t stride = length / static_cast<uint32_t>(events + 1);
        for (int i = 0; i < events; ++i) {
            const uint32_t at = stride * static_cast<uint32_t>(i + 1);
            switch (i % 4) {
                case 0: log.Vamp(at, at + stride / 2); break;
                case 1: log.Marker(at, "Marker " + std::to_string(i)); break;
                case 2: log.Caesura(at); break;
                default: log.Cut(at, at + stride / 2); break;
            }
        }
        zarn::test::WriteShowDataFile(show.path(), "S.showdata", zarn::test::BuildShow("S", {song}));
        zarn::test::WriteChangeLogFile(show.path(), "S-1.0.logdata", log.Build());
        player = std::make_shared<zarn::Ke2AudioInterface>(show.path().string(), data.path().string(), nullptr,
                                                           engine.Environment());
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

    zarn::test::TestEngine engine;
    zarn::test::TempDir show;
    zarn::test::TempDir data;
    std::shared_ptr<zarn::Ke2AudioInterface> player;
    std::shared_ptr<zarn::ShowManager> manager;
    std::shared_ptr<zarn::qt::EditModel> editModel;
    QQmlApplicationEngine qml;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
    std::unique_ptr<zarn::qt::TimelineController> timeline;
    std::unique_ptr<zarn::qt::EditController> edit;
};

// The deferred deletions of the replaced item views belong to the cost.
void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

void BM_MakeEvent(benchmark::State& state) {
    EditBench bench(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    const zarn::qt::EditModel& model = *bench.editModel;
    const std::size_t before = model.events.size();
    for (auto _ : state) {
        bench.edit->onZarnMakeEvent(CL::Transpose(kBar, 2 * kBar, "", 2));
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

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
