// The song streams fill one MIDI buffer per MIDI clock and seek whenever the
// flow control jumps. Targets: EnqueueEvents for one clock of 64 dense
// tracks (16 events each per clock) under 100 us, with its allocations per
// clock reported ("allocs_per_clock"); a Seek that costs the same on a
// 1-minute and a 20-minute song (the ratio of BM_Seek/20 to BM_Seek/1 under
// 2); and the loader's time per song ("s_per_song").
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "midi/Sources/buffers/create_midi_buffer.h"
#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/Sources/streams/parlune_midi_stream_collection.h"
#include "tests/support/allocation_counter.h"
#include "tests/support/shows/show_builder.h"

namespace {

constexpr std::uint16_t kPpqn = 480;
constexpr std::uint32_t kClockTicks = kPpqn / 24;
// 120 beats per minute.
constexpr std::uint32_t kTicksPerMinute = 120 * kPpqn;

// Per clock and track: eight notes struck on the clock's first ticks and
// released on its later ones, so the tracks' states change all the time.
zarn::test::TrackDef DenseTrack(std::uint16_t id, std::uint32_t clocks) {
    zarn::test::TrackDef track{.id = id, .name = "Dense " + std::to_string(id)};
    track.events.reserve(clocks * 16);
    for (std::uint32_t clock = 0; clock < clocks; ++clock) {
        const std::uint32_t start = clock * kClockTicks;
        for (std::uint8_t i = 0; i < 8; ++i) track.events.emplace_back(start + i, 0x90, 40 + i + (id % 32), 90);
        for (std::uint8_t i = 0; i < 8; ++i) track.events.emplace_back(start + 10 + i, 0x80, 40 + i + (id % 32), 0);
    }
    return track;
}

// A note per beat and a controller per bar on each track.
zarn::test::TrackDef PlainTrack(std::uint16_t id, std::uint32_t length) {
    zarn::test::TrackDef track{.id = id, .name = "Plain " + std::to_string(id)};
    for (std::uint32_t tick = 0; tick < length; tick += kPpqn) {
        if (tick % (4 * kPpqn) == 0)
            track.events.emplace_back(tick, 0xB0, 11, static_cast<std::uint8_t>(tick / kPpqn % 128));
        track.events.emplace_back(tick, 0x90, 60 + id % 12, 100);
        track.events.emplace_back(tick + kPpqn / 2, 0x80, 60 + id % 12, 0);
    }
    return track;
}

zarn::test::SongDef Song(const std::string& number, std::uint32_t length, std::vector<zarn::test::TrackDef> tracks) {
    return {.number = number, .name = "Song " + number, .ppqn = kPpqn, .length = length, .tracks = std::move(tracks)};
}

void BM_EnqueueOneClockOf64DenseTracks(benchmark::State& state) {
    constexpr std::uint32_t kClocks = 2000;
    std::vector<zarn::test::TrackDef> tracks;
    for (std::uint16_t id = 0; id < 64; ++id) tracks.push_back(DenseTrack(id, kClocks));
    const auto song = zarn::test::BuildSong(Song("1", kClocks * kClockTicks, std::move(tracks)));
    ParluneMidiStream stream(*song);
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(4, 65535, "Main Buffer 0"));
    stream.Seek(0);

    long clocks = 0;
    zarn::test::AllocationCounter counter;
    for (auto _ : state) {
        if (stream.GetPosition() >= kClocks * kClockTicks) {
            state.PauseTiming();
            counter.Stop();
            stream.Seek(0);
            counter.Resume();
            state.ResumeTiming();
        }
        buffer->Reset();
        stream.EnqueueEvents(stream.GetPosition() + kClockTicks, 0, *buffer, false);
        ++clocks;
    }
    counter.Stop();
    state.counters["allocs_per_clock"] = static_cast<double>(counter.Count()) / static_cast<double>(clocks);
    state.SetItemsProcessed(clocks * 64 * 16);
}
BENCHMARK(BM_EnqueueOneClockOf64DenseTracks)->Unit(benchmark::kMicrosecond);

// Seeks to random ticks of a song of 32 tracks; the argument is the song's
// length in minutes.
void BM_Seek(benchmark::State& state) {
    const auto length = static_cast<std::uint32_t>(state.range(0)) * kTicksPerMinute;
    std::vector<zarn::test::TrackDef> tracks;
    for (std::uint16_t id = 0; id < 32; ++id) tracks.push_back(PlainTrack(id, length));
    const auto song = zarn::test::BuildSong(Song("1", length, std::move(tracks)));
    ParluneMidiStream stream(*song);
    std::mt19937 random(7);
    std::uniform_int_distribution<std::uint32_t> ticks(0, length - 1);
    std::vector<std::uint32_t> targets(4096);
    for (auto& tick : targets) tick = ticks(random);

    std::size_t i = 0;
    for (auto _ : state) {
        stream.Seek(targets[i++ & 4095]);
        benchmark::DoNotOptimize(stream.GetPosition());
    }
}
BENCHMARK(BM_Seek)->Arg(1)->Arg(20)->Unit(benchmark::kMicrosecond);

// A collection of ten 3-minute songs of 32 tracks, from construction until
// the last song's stream is handed out.
void BM_LoadStreams(benchmark::State& state) {
    constexpr int kSongs = 10;
    constexpr std::uint32_t kLength = 3 * kTicksPerMinute;
    std::vector<zarn::test::SongDef> songs;
    for (int number = 1; number <= kSongs; ++number) {
        std::vector<zarn::test::TrackDef> tracks;
        for (std::uint16_t id = 0; id < 32; ++id) tracks.push_back(PlainTrack(id, kLength));
        songs.push_back(Song(std::to_string(number), kLength, std::move(tracks)));
    }
    const zarn_midi::ShowData show = zarn::test::BuildShow("Bench", songs);
    for (auto _ : state) {
        ParluneMidiStreamCollection collection(show);
        benchmark::DoNotOptimize(&collection.GetStream(std::to_string(kSongs)));
    }
    state.counters["s_per_song"] =
        benchmark::Counter(kSongs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadStreams)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
