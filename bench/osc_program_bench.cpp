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
//
// CueBurst/<cues>: that many cues handed over together from another thread,
// as the engine hands over the cues of one clock, through the window's slot
// to a loopback socket, over many bursts. Counters spread_p99_ms (first to
// last arrival of a burst), baseline_spread_p99_ms (a plain loop of as many
// sends from one UDP socket, in the same run), in_order (1 when every burst
// arrived in the order given), received (the cues that arrived) and goal_met
// (1 when in order, all received and spread_p99_ms <= 1).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <arpa/inet.h>
#include <sys/uio.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "current_show/Sources/current_show.h"
#include "demo/Sources/demo_show.h"
#include "kestrun2/Sources/kestrun_player_factory.h"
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

// Records each datagram with the time the kernel received it, so a burst's
// spread is the datagrams' own and not when this thread was scheduled.
class ArrivalRecorder {
public:
    struct Arrival {
        double atMs;  // kernel receive time
        QByteArray data;
    };

    ArrivalRecorder() : socket_(::socket(AF_INET, SOCK_DGRAM, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const int on = 1;
        ::setsockopt(socket_, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        timeval wait{0, 20'000};
        ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Run_(); });
    }
    ~ArrivalRecorder() {
        stopping_ = true;
        thread_.join();
        ::close(socket_);
    }

    quint16 Port() const { return port_; }

    // The arrivals so far, once `count` have come or the time is up.
    std::vector<Arrival> Take(std::size_t count, const std::function<void()>& meanwhile) {
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        for (;;) {
            {
                std::lock_guard lock(mutex_);
                if (arrivals_.size() >= count || Clock::now() > deadline) return std::exchange(arrivals_, {});
            }
            meanwhile();
        }
    }

private:
    void Run_() {
        char buffer[2048];
        alignas(cmsghdr) char control[CMSG_SPACE(sizeof(timespec))];
        while (!stopping_) {
            iovec part{buffer, sizeof buffer};
            msghdr message{};
            message.msg_iov = &part;
            message.msg_iovlen = 1;
            message.msg_control = control;
            message.msg_controllen = sizeof control;
            const ssize_t size = ::recvmsg(socket_, &message, 0);
            if (size < 0) continue;
            double atMs = 0;
            for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
                if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec stamp{};
                    std::memcpy(&stamp, CMSG_DATA(header), sizeof stamp);
                    atMs = static_cast<double>(stamp.tv_sec) * 1e3 + static_cast<double>(stamp.tv_nsec) / 1e6;
                }
            }
            std::lock_guard lock(mutex_);
            arrivals_.push_back({atMs, QByteArray(buffer, static_cast<int>(size))});
        }
    }

    int socket_;
    quint16 port_ = 0;
    std::atomic<bool> stopping_{false};
    std::mutex mutex_;
    std::vector<Arrival> arrivals_;
    std::thread thread_;
};

void CueBurst(benchmark::State& state) {
    const std::size_t cues = static_cast<std::size_t>(state.range(0));
    zarn::ZarnPlayerOscCallback* callback = mainWindow->GetPlayerOscCallback();
    ArrivalRecorder recorder;
    // A cue without a destination goes to the default port: aimed at the
    // recorder, the cues take the window's whole path without a show edit.
    const unsigned short ownPort = callback->DefaultPort();
    callback->SetDefaultDestinationPort(recorder.Port());
    std::vector<CL::Osc> burst;
    std::vector<QByteArray> packets;
    for (std::size_t i = 0; i < cues; ++i) {
        const std::string text = "/bench/burst " + std::to_string(i);
        burst.emplace_back(0, "1.osc." + std::to_string(i + 1), CL::OscProperties(text, ""));
        packets.push_back(zarn::osc::OscUdpClient::TextToPacket(QString::fromStdString(text)));
    }
    const auto processWindow = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    const auto spreadOf = [](const std::vector<ArrivalRecorder::Arrival>& arrivals) {
        return arrivals.empty() ? 0.0 : arrivals.back().atMs - arrivals.front().atMs;
    };
    std::vector<double> spreads;
    std::vector<double> baseline;
    std::size_t received = 0;
    bool inOrder = true;
    QUdpSocket plain;
    for (auto _ : state) {
        std::thread engine([&] { callback->EnqueueEvents(burst, 0); });
        engine.join();
        std::vector<ArrivalRecorder::Arrival> arrivals = recorder.Take(cues, processWindow);
        received += arrivals.size();
        spreads.push_back(spreadOf(arrivals));
        std::vector<QByteArray> order;
        for (const auto& arrival : arrivals) order.push_back(arrival.data);
        inOrder = inOrder && order == packets;

        for (const QByteArray& packet : packets) plain.writeDatagram(packet, QHostAddress::LocalHost, recorder.Port());
        baseline.push_back(spreadOf(recorder.Take(cues, [] { std::this_thread::yield(); })));
        // Bursts a few clocks apart, as a show's are at most.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    callback->SetDefaultDestinationPort(ownPort);
    const double p99 = Percentile(spreads, 0.99);
    state.counters["spread_p99_ms"] = p99;
    state.counters["spread_max_ms"] = spreads.empty() ? 0 : *std::max_element(spreads.begin(), spreads.end());
    state.counters["baseline_spread_p99_ms"] = Percentile(baseline, 0.99);
    state.counters["in_order"] = inOrder ? 1 : 0;
    state.counters["received"] = static_cast<double>(received);
    state.counters["goal_met"] =
        inOrder && received == cues * static_cast<std::size_t>(state.iterations()) && p99 <= 1.0 ? 1 : 0;
}
BENCHMARK(CueBurst)->Arg(12)->Unit(benchmark::kMillisecond)->Iterations(500);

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
