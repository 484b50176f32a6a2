// A change log of 50 songs with 500 events each, written as JSON and read back
// in full. Target: under 100 ms each way.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/sequences/block_io.h"

namespace {

// Each song gets 50 rounds of ten event kinds, one of each per round: 500 events a song and 25,000
// in the log.
CL::ChangeLog LargeLog() {
    CL::ChangeLog log;
    log.SetShowName("Benchmark Show");
    log.SetCustomerName("Benchmark Company");
    CL::SfxProperties properties;
    properties.setName("Thunder");
    properties.setOutputPath("OUT1");
    properties.setEffectId("thunder-01");
    properties.setVolume(0.8f);
    for (int song = 1; song <= 50; ++song) {
        const std::string number = std::to_string(song);
        // 500 * 960 is 480,000, the same as 50 rounds of 9600 ticks. The last event starts at 49 *
        // 9600 + 8640 = 479,040, still below it.
        auto songLog = std::make_shared<CL::SongLog>(number, "Song " + number, 480, 500 * 960);
        for (uint32_t i = 0; i < 50; ++i) {
            // Within a round the events start 960 ticks apart and the ranged ones last 480, so
            // none overlap and ticks rise within each list.
            const uint32_t tick = i * 9600;
            songLog->GetVamps().push_back(CL::Vamp(tick, tick + 480, "", 2));
            songLog->GetRepeats().push_back(CL::Repeat(tick + 960, tick + 1440, "", 1));
            songLog->GetCuts().push_back(CL::Cut(tick + 1920, tick + 2400, "", 0));
            songLog->GetTranspositions().push_back(CL::Transpose(tick + 2880, tick + 3360, "", -2));
            songLog->GetTempoScales().push_back(CL::TempoScale(tick + 3840, tick + 4320, "", 1.1));
            songLog->GetMarkers().push_back(CL::Marker(tick + 4800, "Marker text " + std::to_string(i), ""));
            songLog->GetClicks().push_back(CL::Click(tick + 5760, tick + 6240, "", 8));
            songLog->GetCaesuras().push_back(CL::Caesura(tick + 6720, "", 0));
            songLog->GetSfxs().push_back(CL::Sfx(tick + 7680, "", properties));
            songLog->GetOscs().push_back(CL::Osc(tick + 8640, "", CL::OscProperties("/zarn/volume -6", "NETWORK1")));
        }
        log.AddSongLog(songLog);
    }
    // Comes after the loop so that all 50 songs are already in the log.
    log.CreateEventIdsForAllSequences(false);
    // The key matches the output path set on the sound effects above.
    log.GetOutputPaths()["OUT1"] = CL::OutputPath("OUT1", "Main");
    return log;
}

// The writer's own work: the stream only counts the bytes.
void BM_WriteJson(benchmark::State& state) {
    // Built once before the timed loop, so only the writing is measured.
    const CL::ChangeLog log = LargeLog();
    uint64_t bytes = 0;
    for (auto _ : state) {
        // A fresh counter per pass makes the reported figure the size of one document, not a
        // running sum.
        cmn::ByteCounter out;
        log.WriteJson(out, CL::LatestJsonFileVersion);
        bytes = out.count();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteJson)->Unit(benchmark::kMillisecond);

// As the bytes of a log are made for upload: into a growing string stream.
void BM_WriteJsonToStringStream(benchmark::State& state) {
    const CL::ChangeLog log = LargeLog();
    for (auto _ : state) {
        // A new stream each time, so the cost of growing its buffer from empty is part of every
        // measurement.
        std::ostringstream out;
        log.WriteJson(out, CL::LatestJsonFileVersion);
        benchmark::DoNotOptimize(out.tellp());
    }
}
BENCHMARK(BM_WriteJsonToStringStream)->Unit(benchmark::kMillisecond);

// The JSON text is made once, outside the timing. Each pass does include copying that text into
// the input stream and building and destroying the log, so the figure is somewhat more than
// parsing alone.
void BM_ReadJsonFull(benchmark::State& state) {
    std::ostringstream out;
    LargeLog().WriteJson(out, CL::LatestJsonFileVersion);
    const std::string text = out.str();
    for (auto _ : state) {
        // Starts from an empty log each time, so no pass reads into the songs of the one before.
        CL::ChangeLog log;
        std::istringstream in(text);
        log.DeserializeJson(in, true);
        benchmark::DoNotOptimize(log.GetSongLogs().size());
    }
}
BENCHMARK(BM_ReadJsonFull)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
