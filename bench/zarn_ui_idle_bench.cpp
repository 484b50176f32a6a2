// Frames per second drawn by a window of seven bubble buttons (the transport's
// size). Idle, non-radiant buttons must draw nothing: the glow's endless
// animations run only while the glow shows. The radiant case shows that the
// measurement sees frames when something does animate.
//
// The glow is a shader effect, which the software renderer neither draws nor
// schedules frames for, so the benchmark renders with OpenGL on an X display.
// Without one it runs itself again under `xvfb-run -a` with Mesa's software
// OpenGL, as the screenshot tests do.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <cstdio>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <memory>
#include <unistd.h>
#include <vector>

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
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("ZARN_BENCH_UNDER_XVFB")) {
        qputenv("ZARN_BENCH_UNDER_XVFB", "1");
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
        std::vector<char*> command = {const_cast<char*>("xvfb-run"), const_cast<char*>("-a"),
                                      const_cast<char*>("-s"), const_cast<char*>("-screen 0 1920x1200x24")};
        for (int i = 0; i < argc; ++i) command.push_back(argv[i]);
        command.push_back(nullptr);
        execvp(command[0], command.data());
        std::perror("xvfb-run");
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QUICK_BACKEND");
    qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
