// Show data files are loaded with every show, and the player slices voice
// tracks as it plays. Targets: loading a show of 40 songs x 30 tracks x
// 10 000 events (about 96 MB) from a file reaches at least half the
// throughput of reading the same file into a byte vector (BM_ReadFileBytes
// with the project's helper, BM_ReadFileBytesOneRead with one sized read);
// writing it is measured alongside. EventSlice costs grow with the slice
// (BM_EventSliceBySlice, 100 000 events a track) and not with the track
// (BM_EventSliceByTrack, the same slice of ever longer tracks).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/Sources/common/file_io.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/voice_track.h"
#include "tests/support/shows/show_builder.h"

namespace {

constexpr int kSongs = 40;
constexpr int kTracks = 30;
constexpr uint32_t kEvents = 10000;
const cmn::FileVersion kVersion{2, 0};

std::vector<zarn_midi::VoiceEvent> Notes(uint32_t count) {
    std::vector<zarn_midi::VoiceEvent> events;
    events.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        events.emplace_back(i * 24, (i % 2) ? 0x80 : 0x90, static_cast<uint8_t>(48 + i % 36), (i % 2) ? 0 : 100);
    }
    return events;
}

zarn_midi::ShowData GeneratedShow() {
    std::vector<zarn::test::SongDef> songs;
    for (int s = 1; s <= kSongs; ++s) {
        zarn::test::SongDef song{.number = std::to_string(s), .name = "Song " + std::to_string(s),
                                  .length = kEvents * 24};
        for (int t = 0; t < kTracks; ++t) {
            song.tracks.push_back({.id = static_cast<uint16_t>(t), .name = "Track " + std::to_string(t),
                                   .range = {48, 84}, .group = t < 15 ? "Strings" : "Winds",
                                   .events = Notes(kEvents)});
        }
        songs.push_back(std::move(song));
    }
    return zarn::test::BuildShow("Benchmark Show", songs);
}

// The generated show's file, written once and removed at exit.
struct ShowFile {
    ShowFile() : path((std::filesystem::temp_directory_path() / "zarn_showdata_bench.showdata").string()) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        GeneratedShow().WriteBinary(out, kVersion);
        out.close();
        size = static_cast<int64_t>(std::filesystem::file_size(path));
    }
    ~ShowFile() { std::filesystem::remove(path); }
    std::string path;
    int64_t size = 0;
};

const ShowFile& File() {
    static const ShowFile file;
    return file;
}

void BM_ReadFileBytes(benchmark::State& state) {
    const ShowFile& file = File();
    for (auto _ : state) benchmark::DoNotOptimize(zarn::ReadBinaryFile(file.path));
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_ReadFileBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

// The plainest byte-vector read: one sized read of the whole file.
void BM_ReadFileBytesOneRead(benchmark::State& state) {
    const ShowFile& file = File();
    for (auto _ : state) {
        std::ifstream in(file.path, std::ios::binary);
        std::vector<char> bytes(static_cast<size_t>(file.size));
        in.read(bytes.data(), file.size);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_ReadFileBytesOneRead)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LoadShow(benchmark::State& state) {
    const ShowFile& file = File();
    for (auto _ : state) {
        zarn_midi::ShowData show{std::filesystem::path(file.path)};
        benchmark::DoNotOptimize(show.GetSongs().size());
    }
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_LoadShow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WriteShow(benchmark::State& state) {
    const ShowFile& file = File();
    const zarn_midi::ShowData show{std::filesystem::path(file.path)};
    const std::string target = file.path + ".out";
    for (auto _ : state) {
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        show.WriteBinary(out, kVersion);
        out.close();
    }
    std::filesystem::remove(target);
    state.SetBytesProcessed(state.iterations() * file.size);
}
BENCHMARK(BM_WriteShow)->Unit(benchmark::kMillisecond)->UseRealTime();

zarn_midi::VoiceTrack TrackOf(uint32_t events) {
    zarn_midi::VoiceTrack track(1, "Slice");
    track.SetRange({48, 84});
    track.GetEvents() = Notes(events);
    return track;
}

// 100 000 events; the slice holds range(0) of them, transposed.
void BM_EventSliceBySlice(benchmark::State& state) {
    const zarn_midi::VoiceTrack track = TrackOf(100000);
    const int64_t from = 24 * 1000;
    const int64_t to = from + 24 * (state.range(0) - 1);
    for (auto _ : state) benchmark::DoNotOptimize(track.EventSlice(from, to, 3));
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EventSliceBySlice)->RangeMultiplier(10)->Range(10, 10000)->Complexity(benchmark::oN);

// A slice of 100 events from tracks of range(0) events.
void BM_EventSliceByTrack(benchmark::State& state) {
    const zarn_midi::VoiceTrack track = TrackOf(static_cast<uint32_t>(state.range(0)));
    const int64_t from = 24 * (state.range(0) / 2);
    for (auto _ : state) benchmark::DoNotOptimize(track.EventSlice(from, from + 24 * 99, 3));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_EventSliceByTrack)->RangeMultiplier(10)->Range(1000, 1000000)->Complexity(benchmark::oLogN);

}  // namespace

BENCHMARK_MAIN();
