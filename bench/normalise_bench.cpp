// The packager's first step over Debian's openmsx set (31 real files): the
// whole set must normalise well under a second.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <benchmark/benchmark.h>

#include "packaging/Sources/normalise/normalised_song.h"

namespace {

std::vector<std::vector<uint8_t>> OpenMsxFiles() {
    std::vector<std::vector<uint8_t>> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/usr/share/games/openttd/baseset/openmsx", error)) {
        if (entry.path().extension() != ".mid") continue;
        std::ifstream in(entry.path(), std::ios::binary);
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

}  // namespace

BENCHMARK_MAIN();
