// The active change log's lock and the change-log file.
//   ReaderLockUnlock: an uncontended reader lock and unlock; target under 200 ns.
//   WriterWait: a writer's wait for the lock while four reader threads each
//     hold it for 2 ms at 30 Hz, as the player's update threads do.
//   Save/Load: a 50-song log in the binary form (no advanced features, so
//     written as 2.0) and in the JSON form (ids on every event), to and from
//     bytes and files.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/changelog/active_change_log.h"
#include "core/Sources/changelog/change_log.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/temp_dir.h"

namespace {

void ReaderLockUnlock(benchmark::State& state) {
    for (auto _ : state) {
        ActiveChangeLogShared reader;
        benchmark::DoNotOptimize(&reader);
    }
}
BENCHMARK(ReaderLockUnlock);

void WriterWait(benchmark::State& state) {
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&stop, i] {
            using namespace std::chrono;
            auto next = steady_clock::now() + milliseconds(8 * i);  // spread over the period
            while (!stop) {
                std::this_thread::sleep_until(next);
                next += microseconds(33333);
                ActiveChangeLogShared reader;
                std::this_thread::sleep_for(milliseconds(2));
            }
        });
    }
    for (auto _ : state) {
        ActiveChangeLogExclusive writer;
        benchmark::DoNotOptimize(&writer);
        writer.unlock();
        // Let the readers move on, as a writer that edits now and then would.
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        state.ResumeTiming();
    }
    stop = true;
    for (std::thread& reader : readers) reader.join();
}
BENCHMARK(WriterWait)->UseRealTime()->Unit(benchmark::kMicrosecond);

// 50 songs of about 100 events each.
CL::ChangeLog FiftySongs(bool advanced) {
    zarn::test::ChangeLogBuilder builder("Benchmark Show", "Benchmark Company");
    for (int song = 1; song <= 50; ++song) {
        builder.Song(std::to_string(song), "Song " + std::to_string(song), 480, 200 * 1920);
        for (uint32_t i = 0; i < 10; ++i) {
            const uint32_t tick = 1 + i * 19200;
            builder.Vamp(tick, tick + 1920, 2)
                .Repeat(tick + 1920, tick + 3840, 1)
                .Cut(tick + 3840, tick + 5760)
                .Transpose(tick + 5760, tick + 7680, -2)
                .TempoScale(tick + 7680, tick + 9600, 1.1)
                .Marker(tick + 9600, "Marker " + std::to_string(i))
                .Click(tick + 11520, tick + 13440, 8)
                .Caesura(tick + 13440)
                .Fermata(tick + 15360, tick + 17280);
            if (advanced) builder.Sfx(tick + 17280, zarn::test::SfxProps("thunder", "OUT1"));
        }
    }
    CL::ChangeLog log = builder.Build();
    if (advanced) log.CreateEventIdsForAllSequences(false);
    return log;
}

void SaveToVector(benchmark::State& state) {
    const CL::ChangeLog log = FiftySongs(state.range(0) != 0);
    size_t bytes = 0;
    for (auto _ : state) {
        std::vector<uint8_t> written = log.SaveToVector();
        bytes = written.size();
        benchmark::DoNotOptimize(written.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.SetLabel(state.range(0) ? "json" : "binary");
}
BENCHMARK(SaveToVector)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LoadFromBytes(benchmark::State& state) {
    const std::vector<uint8_t> bytes = FiftySongs(state.range(0) != 0).SaveToVector();
    for (auto _ : state) {
        CL::ChangeLog log(bytes);
        benchmark::DoNotOptimize(&log);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
    state.SetLabel(state.range(0) ? "json" : "binary");
}
BENCHMARK(LoadFromBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SaveToFile(benchmark::State& state) {
    zarn::test::TempDir folder;
    CL::ChangeLog log = FiftySongs(state.range(0) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(log.Save(folder.path().string()));
    state.SetLabel(state.range(0) ? "json" : "binary");
}
BENCHMARK(SaveToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void LoadFromFile(benchmark::State& state) {
    zarn::test::TempDir folder;
    CL::ChangeLog source = FiftySongs(state.range(0) != 0);
    const std::string path = source.Save(folder.path().string());
    for (auto _ : state) {
        CL::ChangeLog log(path);
        benchmark::DoNotOptimize(&log);
    }
    state.SetLabel(state.range(0) ? "json" : "binary");
}
BENCHMARK(LoadFromFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
