// The edit tools' costs on the real QML offscreen (software renderer) and the
// test engine: opening the caesura tool (controller, window from the compiled
// QML, preset) on a builder song of 400 bars (4/4, ppqn 480) with 50 click
// regions, and building the bar list from 10,000 bars-and-beats entries;
// opening the OSC cue tool on that song with a change log of 50 destinations.
//
// Targets: opening the caesura tool median under 50 ms; the bar list from
// 10,000 entries under 2 ms; opening the OSC cue tool median under 50 ms.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <memory>
#include <string>

#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "musical_ui/controllers/Sources/bar_list_model.h"
#include "core/Sources/changelog/network_path.h"
#include "musical_ui/controllers/Sources/caesura_tool_controller.h"
#include "musical_ui/controllers/Sources/osc_tool_controller.h"
#include "musical_ui/tests/main_window/test_engine.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr uint32_t kBar = 1920;

class ToolBench {
public:
    ToolBench(int bars, int clickRegions, int destinations = 0) {
        const uint32_t length = static_cast<uint32_t>(bars) * kBar;
        zarn::test::SongDef song{"1", "One", 480, length};
        zarn::test::TrackDef track;
        track.name = "Beat";
        track.events = {zarn::test::NoteOn(kBar, 60), zarn::test::NoteOff(kBar + 240, 60)};
        song.tracks = {track};
        zarn::test::ChangeLogBuilder log("S");
        log.Song("1", "One", 480, length);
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
        zarn::test::WriteShowDataFile(show.path(), "S.showdata", zarn::test::BuildShow("S", {song}));
        zarn::test::WriteChangeLogFile(show.path(), "S-1.0.logdata", log.Build());
        player = std::make_shared<zarn::Ke2AudioInterface>(show.path().string(), data.path().string(), nullptr,
                                                           engine.Environment());
        player->LoadSong("1");
        qml.addImportPath(QStringLiteral("qrc:/qt/qml"));
    }

    zarn::test::TestEngine engine;
    zarn::test::TempDir show;
    zarn::test::TempDir data;
    std::shared_ptr<zarn::Ke2AudioInterface> player;
    QQmlApplicationEngine qml;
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
