// The packager over Debian's openmsx set (31 real files): its first step
// must normalise the whole set well under a second, and making the whole show
// (read, normalise, import, write, read back, rename) must take under 10 s.
// A 40-staff orchestral score of 200 bars on 4 MIDI ports must become a show
// in under 1 s.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "packaging/Sources/normalise/normalised_song.h"
#include "bench/support/orchestral_score.h"
#include "packaging/Sources/show/show_packager.h"
#include "tests/support/temp_dir.h"

namespace {

std::vector<std::filesystem::path> OpenMsxPaths() {
    std::vector<std::filesystem::path> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/games/openttd/baseset/openmsx", error)) {
        if (entry.path().extension() == ".mid") paths.push_back(entry.path());
    }
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::vector<std::vector<uint8_t>> OpenMsxFiles() {
    std::vector<std::vector<uint8_t>> files;
    for (const auto& path : OpenMsxPaths()) {
        std::ifstream in(path, std::ios::binary);
        files.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

void BM_NormaliseOpenMsxSet(benchmark::State& state) {
    const auto files = OpenMsxFiles();
    if (files.empty()) {
        state.SkipWithError("openttd-openmsx is not installed");
        return;
    }
    for (auto _ : state) {
        for (const auto& bytes : files) benchmark::DoNotOptimize(zarn::packaging::NormaliseMidiFile(bytes));
    }
    state.counters["files"] = static_cast<double>(files.size());
}
BENCHMARK(BM_NormaliseOpenMsxSet)->Unit(benchmark::kMillisecond);

// Packages the show once per iteration; a refusal ends the benchmark with it.
zarn::packaging::ShowResult PackageEachIteration(benchmark::State& state, const zarn::packaging::ShowRequest& request) {
    zarn::packaging::ShowResult result;
    for (auto _ : state) {
        result = zarn::packaging::PackageShow(request);
        if (!result.ok()) {
            state.SkipWithError(result.refusals.front().c_str());
            break;
        }
    }
    return result;
}

void BM_PackageOpenMsxShow(benchmark::State& state) {
    zarn::packaging::ShowRequest request;
    request.showName = "Game Music";
    for (const auto& path : OpenMsxPaths()) request.songs.push_back({path.string(), "", std::nullopt});
    if (request.songs.empty()) {
        state.SkipWithError("openttd-openmsx is not installed");
        return;
    }
    zarn::test::TempDir folder;
    request.target = (folder.path() / "Game Music").string();
    request.replace = true;
    if (!PackageEachIteration(state, request).ok()) return;
    state.counters["songs"] = static_cast<double>(request.songs.size());
}
BENCHMARK(BM_PackageOpenMsxShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_NormaliseOrchestralScore(benchmark::State& state) {
    const std::vector<uint8_t> bytes = bench_support::OrchestralScore().GetBytes();
    for (auto _ : state) benchmark::DoNotOptimize(zarn::packaging::NormaliseMidiFile(bytes));
    state.counters["staves"] = bench_support::kOrchestralStaves;
}
BENCHMARK(BM_NormaliseOrchestralScore)->Unit(benchmark::kMillisecond);

// The goal: the whole show of the score, under 1 s.
void BM_PackageOrchestralScore(benchmark::State& state) {
    zarn::test::TempDir folder;
    zarn::packaging::ShowRequest request;
    request.showName = "Orchestra";
    request.songs.push_back({bench_support::WriteOrchestralScore(folder.path()), "", std::nullopt});
    request.target = (folder.path() / "Orchestra").string();
    request.replace = true;
    const zarn::packaging::ShowResult result = PackageEachIteration(state, request);
    if (result.ok()) state.counters["voice_tracks"] = static_cast<double>(result.songs.front().tracks.size());
}
BENCHMARK(BM_PackageOrchestralScore)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
