// OSC in the program, offscreen with the real QML on the demo show.
//
// DatagramToEngineCall: "/zarn/volume <dB>" datagrams on loopback at 100 Hz
// (ZARN_OSC_BENCH_DATAGRAMS of them, 10,000 unless set); each one's time from
// the send to the player's new volume. Counters p50_ms, p99_ms, max_ms and
// goal_met (1 when p99 < 5 ms).
//
// CueLateness/<cues>: that many cues handed to the cue callback at once with
// a delay of 250 ms; each one's lateness is its arrival at a loopback socket
// minus (the hand-over + 250 ms). Counters p99_ms, max_ms, received and
// goal_met (1 when every cue arrived and p99 <= 5 ms).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "demo/Sources/demo_show.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
#include "musical_ui/Sources/current_show.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "player_core/Sources/interface/interface.h"
#include "tests/support/temp_dir.h"
#include "zarn_osc/Sources/osc_settings.h"
#include "zarn_osc/Sources/osc_udp_client.h"
#include "zarn_paths/paths.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double Percentile(std::vector<double> values, double fraction) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1))];
}

quint16 FreePort() {
    QUdpSocket probe;
    return probe.bind(QHostAddress::LocalHost, 0) ? probe.localPort() : 0;
}

zarn::qt::MusicalMainController* mainWindow = nullptr;
quint16 oscPort = 0;

void DatagramToEngineCall(benchmark::State& state) {
    const char* configured = std::getenv("ZARN_OSC_BENCH_DATAGRAMS");
    const int count = configured ? std::max(1, std::atoi(configured)) : 10'000;
    const std::shared_ptr<Interface> player = mainWindow->GetPlayer();
    QUdpSocket sender;
    std::vector<double> latencies;
    for (auto _ : state) {
        auto next = Clock::now();
        for (int i = 0; i < count; ++i) {
            // Alternating levels, so every datagram changes the volume.
            const double db = (i % 2) ? -6.0 : -12.0;
            const double gain = std::pow(10.0, db / 20.0);
            const QByteArray packet = zarn::osc::OscUdpClient::TextToPacket(QStringLiteral("/zarn/volume %1").arg(db));
            const auto sent = Clock::now();
            sender.writeDatagram(packet, QHostAddress::LocalHost, oscPort);
            while (std::abs(player->GetVolume() - gain) > 1e-3 && Clock::now() - sent < std::chrono::seconds(1)) {
                QCoreApplication::processEvents(QEventLoop::AllEvents);
            }
            latencies.push_back(Ms(Clock::now() - sent));
            next += std::chrono::milliseconds(10);
            while (Clock::now() < next) QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        }
    }
    const double p99 = Percentile(latencies, 0.99);
    state.counters["p50_ms"] = Percentile(latencies, 0.5);
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = latencies.empty() ? 0 : *std::max_element(latencies.begin(), latencies.end());
    state.counters["goal_met"] = p99 < 5.0 ? 1 : 0;
}
BENCHMARK(DatagramToEngineCall)->Unit(benchmark::kMillisecond)->Iterations(1);

void CueLateness(benchmark::State& state) {
    const int cues = static_cast<int>(state.range(0));
    QUdpSocket receiver;
    receiver.bind(QHostAddress::LocalHost, 0);
    // Without a player, a cue without a destination goes to the local host
    // at the default port (one with a destination would need the show).
    zarn::ZarnPlayerOscCallback callback(receiver.localPort());
    const CL::Osc cue(0, "1.osc.1", CL::OscProperties("/bench/cue 1", ""));
    std::vector<double> lateness;
    for (auto _ : state) {
        const auto handed = Clock::now();
        for (int i = 0; i < cues; ++i) callback.ExecuteEvent(cue, 250);
        int received = 0;
        while (received < cues && Clock::now() - handed < std::chrono::seconds(5)) {
            if (!receiver.waitForReadyRead(5)) continue;
            while (receiver.hasPendingDatagrams()) {
                receiver.receiveDatagram();
                lateness.push_back(Ms(Clock::now() - handed) - 250.0);
                ++received;
            }
        }
    }
    const double p99 = Percentile(lateness, 0.99);
    state.counters["p99_ms"] = p99;
    state.counters["max_ms"] = lateness.empty() ? 0 : *std::max_element(lateness.begin(), lateness.end());
    state.counters["received"] = static_cast<double>(lateness.size());
    state.counters["goal_met"] = p99 <= 5.0 && lateness.size() == static_cast<std::size_t>(cues) * state.iterations() ? 1 : 0;
}
BENCHMARK(CueLateness)->Arg(1)->Arg(8)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_QUICK_BACKEND", "software");
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    zarn::test::TempDir home;
    zarn::paths::SetBasePathsForTesting(QString::fromStdString(home.file("zarn")), QString());
    QApplication application(argc, argv);
    zarn::qt::KestrunPlayerFactory product;
    product.performanceEssentialsEnabled = false;
    const std::string data = product.GetDataDirectoryPath();
    zarn::demo::WriteDemoShow((std::filesystem::path(data) / "Demo Show").string());
    zarn::WriteCurrentShow(data, "Demo Show", QStringLiteral("Demo Show"), QStringLiteral("Demo"));
    std::ofstream(std::filesystem::path(data) / "general_settings.zarn")
        << "[General]\ndefaultOutputDeviceString=loopback\n";
    oscPort = FreePort();
    zarn::osc::OscSettings(true, oscPort).Write((std::filesystem::path(data) / "osc_settings.zarn").string());

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    auto main = std::make_unique<zarn::qt::MusicalMainController>(&engine, &product);
    if (!main->GetQmlObject() || !main->GetOscServer()) {
        std::fprintf(stderr, "osc_program_bench: no main window or no OSC server\n");
        return 1;
    }
    mainWindow = main.get();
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
