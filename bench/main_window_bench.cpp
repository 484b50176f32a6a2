// The GUI cost of the player's events: 10,000 events sent on the GUI bus into
// the main window (offscreen, the real QML, the demo show's player at rest),
// first as a playing show sends them, then one kind at a time.
//
// Each iteration first sends the events while the GUI thread does not run:
// the dispatch thread hands every one of them to Qt's queue on its own
// (dispatch_ms), which shows that it never waits for the GUI. Then the GUI
// thread runs them; the time each queued event costs it is measured around
// its delivery. Counters: p50_us, p99_us and max_us of one event's GUI cost,
// and goal_met (1 when p99 < 200 us).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/notifications/gui_dispatcher.h"
#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "tests/support/temp_dir.h"
#include "zarn_paths/paths.h"

namespace {

constexpr int kEvents = 10'000;

// Times the delivery of queued calls to one object (the main window).
class TimingApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        if (receiver != timed || event->type() != QEvent::MetaCall) return QApplication::notify(receiver, event);
        const auto start = std::chrono::steady_clock::now();
        const bool result = QApplication::notify(receiver, event);
        costs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        return result;
    }

    QObject* timed = nullptr;
    std::vector<double> costs;
};

// The kinds of player event the window shows.
enum Kind : int { kPlayhead, kBarBeat, kFlowControl, kKey, kTempo, kSongTitle, kVolume, kKinds };
const char* const kKindNames[] = {"playhead", "bar_beat", "flow_control", "key", "tempo", "song_title", "volume"};

void Send(Kind kind, int i) {
    auto& bus = notify::guiDispatcher;
    switch (kind) {
        case kPlayhead:
            bus.SendPlayhead(1920 + i * 20);
            break;
        case kBarBeat: {
            char text[16];
            std::snprintf(text, sizeof text, "%04d|%02d", 1 + (i / 60) % 9999, 1 + (i / 15) % 4);
            bus.SendBarBeat(text);
            break;
        }
        case kFlowControl:
            bus.SendStatusFlowControl(i % 2 ? "Vamp" : "Repeat", i % 5);
            break;
        case kKey:
            bus.SendKey(i % 2 ? "D Major" : "B Minor");
            break;
        case kTempo:
            bus.SendTempo(i % 2 ? "120.00" : "96.00");
            break;
        case kSongTitle:
            bus.SendSongTitle(i % 2 ? "1 Overture" : "2 Ballad");
            break;
        default:
            bus.SendVolume(static_cast<float>(0.25 + (i % 75) / 100.0));
            break;
    }
}

// What a playing show sends, as the player's GUI updater does every 33 ms: a
// playhead each time, a bar and beat at each beat (every 15th update at
// 120 bpm), and now and then a status, a key, a tempo, a title or a level.
Kind PlayingShowKind(int i) {
    if (i % 15 == 7) return kBarBeat;
    if (i % 40 == 3) return static_cast<Kind>(kFlowControl + (i / 40) % (kKinds - kFlowControl));
    return kPlayhead;
}

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

TimingApplication* app = nullptr;

// range(0): a kind of event only, or -1 for the mix of a playing show.
void PlayerEventsIntoTheWindow(benchmark::State& state) {
    const int only = static_cast<int>(state.range(0));
    state.SetLabel(only < 0 ? "playing show" : kKindNames[only]);
    std::vector<double> all;
    double dispatchMs = 0;
    for (auto _ : state) {
        app->costs.clear();
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEvents; ++i) Send(only < 0 ? PlayingShowKind(i) : static_cast<Kind>(only), i);
        // The GUI thread is busy here (it is this thread): the dispatch
        // thread must still hand every event over.
        while (notify::guiDispatcher.QueuedEventCount() > 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        dispatchMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        while (app->costs.size() < static_cast<std::size_t>(kEvents)) QCoreApplication::processEvents();
        all.insert(all.end(), app->costs.begin(), app->costs.end());
    }
    const double p99 = Percentile(all, 0.99);
    state.counters["p50_us"] = Percentile(all, 0.50);
    state.counters["p99_us"] = p99;
    state.counters["max_us"] = all.empty() ? 0 : *std::max_element(all.begin(), all.end());
    state.counters["dispatch_ms"] = dispatchMs / static_cast<double>(state.iterations());
    state.counters["goal_met"] = p99 < 200.0 ? 1 : 0;
    state.SetItemsProcessed(state.iterations() * kEvents);
}
BENCHMARK(PlayerEventsIntoTheWindow)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->DenseRange(-1, kKinds - 1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_QUICK_BACKEND", "software");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    zarn::test::TempDir home;
    zarn::paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString());
    TimingApplication application(argc, argv);
    app = &application;
    zarn::qt::KestrunPlayerFactory product;
    const std::string data = product.GetDataDirectoryPath();
    zarn::demo::WriteDemoShow((std::filesystem::path(data) / "Demo Show").string());
    zarn::WriteCurrentShow(data, "Demo Show", QStringLiteral("Demo Show"), QStringLiteral("Demo"));
    // Silent: the engine plays into the in-process loopback.
    std::ofstream(std::filesystem::path(data) / "general_settings.zarn")
        << "[General]\ndefaultOutputDeviceString=loopback\n";

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto main = std::make_unique<zarn::qt::MusicalMainController>(&engine, &product);
    if (!main->GetQmlObject()) {
        std::fprintf(stderr, "main_window_bench: no main window\n");
        return 1;
    }
    app->timed = main->GetQmlObject();
    // The window's first layout and the player's own first events.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    main.reset();
    zarn::paths::SetBasePathsForTesting(QString(), QString());
    return 0;
}
