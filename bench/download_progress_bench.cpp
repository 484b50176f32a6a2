// The show download window's progress throttle under the load of a show
// download: 16 threads report progress as fast as they can, as the download
// threads do, offscreen with the real QML window.
//
// ReportProgress/threads:16: each call's own time (steady clock around the
// call). Counters median_us, p99_us, total_signals_per_s (total-progress
// signals that reached the view's connection per second of the run) and
// goal_met (1 when the median is under 2 us and at most 10 total signals
// went out per second).
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "musical_ui/controllers/Sources/show_downloader_controller.h"

namespace {

using Clock = std::chrono::steady_clock;

zarn::qt::ShowDownloaderController* downloader = nullptr;
std::atomic<uint64_t> totalSignals{0};
std::mutex samplesMutex;
std::vector<double> samples;  // microseconds
Clock::time_point runStart;

double Percentile(std::vector<double>& values, double fraction) {
    if (values.empty()) return 0;
    const size_t at = std::min(values.size() - 1, static_cast<size_t>(fraction * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

void ReportProgress(benchmark::State& state) {
    if (state.thread_index() == 0) {
        std::lock_guard lock(samplesMutex);
        samples.clear();
        totalSignals = 0;
        runStart = Clock::now();
    }
    const std::string item = "data/song" + std::to_string(state.thread_index()) + ".mid";
    std::vector<double> own;
    own.reserve(1 << 20);
    uint64_t done = 0;
    for (auto _ : state) {
        done += 1024;
        const auto before = Clock::now();
        downloader->ReportProgress(item, done, uint64_t{1} << 40);
        own.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
    }
    {
        std::lock_guard lock(samplesMutex);
        samples.insert(samples.end(), own.begin(), own.end());
    }
    if (state.thread_index() == 0) {
        // Thread 0 waits for the others before reporting.
        while (true) {
            {
                std::lock_guard lock(samplesMutex);
                if (samples.size() >= own.size() * static_cast<size_t>(state.threads())) break;
            }
            std::this_thread::yield();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - runStart).count();
        std::lock_guard lock(samplesMutex);
        const double median = Percentile(samples, 0.5);
        const double p99 = Percentile(samples, 0.99);
        const double perSecond = seconds > 0 ? static_cast<double>(totalSignals.load()) / seconds : 0;
        state.counters["median_us"] = median;
        state.counters["p99_us"] = p99;
        state.counters["total_signals_per_s"] = perSecond;
        state.counters["goal_met"] = median < 2.0 && perSecond <= 10.0 ? 1 : 0;
    }
}
BENCHMARK(ReportProgress)->Threads(16)->MinTime(2.0)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_QUICK_BACKEND", "software");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QGuiApplication application(argc, argv);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto controller = std::make_unique<zarn::qt::ShowDownloaderController>(&engine, nullptr, nullptr, 1);
    if (!controller->GetQmlObject()) {
        std::fprintf(stderr, "download_progress_bench: no download window\n");
        return 1;
    }
    QObject::connect(controller.get(), &zarn::qt::ShowDownloaderController::totalProgressChanged,
                     [](double, double) { ++totalSignals; });
    controller->SetTotalBytes(uint64_t{1} << 44);
    downloader = controller.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    downloader = nullptr;
    controller.reset();
    return 0;
}
