// Frames per second drawn by a window of seven bubble buttons (the transport's
// size). Idle, non-radiant buttons must draw nothing: the glow's endless
// animations run only while the glow shows. The radiant case shows the
// measurement sees frames when something does animate.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>

namespace {

QByteArray WindowOfBubbleButtons(bool radiant) {
    return QByteArrayLiteral(
               "import QtQuick\n"
               "import com.tallowmere.zarn_ui 1.0\n"
               "Window {\n"
               "    width: 400; height: 60; visible: true; color: \"#202020\"\n"
               "    Row {\n"
               "        Repeater { model: 7; BubbleButton { radiant: ") +
           (radiant ? QByteArrayLiteral("true") : QByteArrayLiteral("false")) + QByteArrayLiteral(" } }\n    }\n}\n");
}

void RunEventsFor(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void BubbleButtonWindowFps(benchmark::State& state) {
    const bool radiant = state.range(0) != 0;
    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    component.setData(WindowOfBubbleButtons(radiant), QUrl(QStringLiteral("file:///zarn_ui_idle_bench/Window.qml")));
    std::unique_ptr<QObject> root(component.create());
    auto* window = qobject_cast<QQuickWindow*>(root.get());
    if (!window) {
        state.SkipWithError(component.errorString().toUtf8().constData());
        return;
    }
    int frames = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, [&frames] { ++frames; });
    RunEventsFor(500);  // first frames and layout

    constexpr int kWindowMs = 1000;
    double totalFps = 0;
    for (auto _ : state) {
        frames = 0;
        RunEventsFor(kWindowMs);
        totalFps += frames * 1000.0 / kWindowMs;
    }
    state.counters["fps"] = totalFps / static_cast<double>(state.iterations());
}

BENCHMARK(BubbleButtonWindowFps)->ArgName("radiant")->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND")) qputenv("QT_QUICK_BACKEND", "software");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_CONTROLS_STYLE")) qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
