// A whole show through the first flow with a plan, from the fake service's
// generated bodies into a folder in memory (/dev/shm when there is one),
// removed after every run.
//   Mix/200x1MiB: target at least 100 MB/s.
//   Mix/2x500MiB+100x100KiB: target an RSS growth under 64 MiB (the bodies
//     stream to their files).
// Counters: bytes_per_second; rss_growth_MiB (VmHWM after the run, reset
//   through /proc/self/clear_refs before it, minus VmRSS before it);
//   peak_connections (of the fake; target exactly 16); progress_calls per run.
// The printed lines of the downloads go to a capture, not the terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "network_api/Sources/show_download.h"
#include "tests/support/http/fake_http_server.h"
#include "tests/support/http/scoped_service_endpoints.h"
#include "tests/support/output_capture.h"

namespace {

namespace fs = std::filesystem;
using zarn::test::HttpReply;

constexpr uint64_t kKiB = 1024;
constexpr uint64_t kMiB = 1024 * kKiB;

struct FileGroup {
    int count;
    uint64_t size;
};

// Kilobytes of a "Vm..." line of /proc/self/status; 0 when missing.
int64_t StatusKiB(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key + ":", 0) == 0) return std::stoll(line.substr(key.size() + 1));
    }
    return 0;
}

void ResetPeakRss() { std::ofstream("/proc/self/clear_refs") << "5"; }

fs::path ScratchFolder() {
    const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    return base / ("zarn-download-bench-" + std::to_string(::getpid()));
}

void DownloadShow(benchmark::State& state, const std::vector<FileGroup>& groups) {
    zarn::test::FakeHttpServer server;
    zarn::test::ScopedServiceEndpoints endpoints(server.Origin());
    server.Route("POST", "/getshowinfo",
                 HttpReply::Bytes(200, R"({"show_info":{"customer_name":"B","show_name":"Bench","license_id":"1"}})"));
    DownloadPlan plan;
    uint64_t showBytes = 0;
    for (const auto& group : groups) {
        for (int i = 0; i < group.count; ++i) {
            const std::string path = "/files/" + std::to_string(plan.entries.size());
            server.Route("GET", path, HttpReply::Generated(200, group.size, plan.entries.size()));
            DownloadPlanEntry entry;
            entry.file_type = "SONG";
            entry.destination = "data/file" + std::to_string(plan.entries.size()) + ".std";
            entry.size = static_cast<int64_t>(group.size);
            entry.link = server.Origin() + path + "?Signature=bench";
            plan.entries.push_back(entry);
            showBytes += group.size;
        }
    }
    std::atomic<uint64_t> progressCalls{0};
    auto callbacks = std::make_shared<zarn::networking::DownloadCallbacks>();
    callbacks->status = [](std::string) {};
    callbacks->downloadFailed = [](std::string) {};
    callbacks->progress = [&](std::string, int64_t, int64_t) { ++progressCalls; };
    callbacks->totalBytes = [](uint64_t) {};
    callbacks->error = [](std::string) {};
    const zarn::core::DataVector hash(reinterpret_cast<const uint8_t*>("b"), 1);
    const fs::path folder = ScratchFolder();

    int64_t peakGrowthKiB = 0;
    for (auto _ : state) {
        const int64_t before = StatusKiB("VmRSS");
        ResetPeakRss();
        bool done = false;
        {
            zarn::test::OutputCapture quiet;
            try {
                done = zarn_download::PerformShowDownload(hash, callbacks, nullptr, folder.string(), &plan);
            } catch (const std::exception&) {
                done = false;
            }
        }
        peakGrowthKiB = std::max(peakGrowthKiB, StatusKiB("VmHWM") - before);
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
        if (!done) {
            state.SkipWithError("the show download failed");
            break;
        }
    }
    fs::remove_all(folder);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * showBytes));
    state.counters["rss_growth_MiB"] = static_cast<double>(peakGrowthKiB) / 1024.0;
    state.counters["peak_connections"] = static_cast<double>(server.PeakConnections());
    state.counters["progress_calls"] =
        state.iterations() > 0 ? static_cast<double>(progressCalls.load()) / static_cast<double>(state.iterations()) : 0;
}

void ManySmallFiles(benchmark::State& state) { DownloadShow(state, {{200, kMiB}}); }
BENCHMARK(ManySmallFiles)->Name("Mix/200x1MiB")->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void TwoLargeFiles(benchmark::State& state) { DownloadShow(state, {{2, 500 * kMiB}, {100, 100 * kKiB}}); }
BENCHMARK(TwoLargeFiles)
    ->Name("Mix/2x500MiB+100x100KiB")
    ->Iterations(2)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
