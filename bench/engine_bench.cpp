// The audio engine.
// - Buffer fill: 16 dense tracks (two notes and a controller on every track
//   every MIDI clock), one buffer a clock on a manual clock; the p99 of the
//   fill's own time is the figure (goal < 200 us).
// - Real clock: a one-bar vamp played 20 times at 125 and 250 bpm on the
//   process's timer service into the recording sink. Seam: how far the beat
//   across each jump back is off one beat (goal p99 <= 2 ms), next to the
//   same figure for the beats inside a pass (beat_*); drift: how far the
//   last note is off where the tempo puts it (goal <= 1 ms), late_*: the
//   notes against the first note's grid; hung notes: notes left on at the
//   end (goal 0). The timer service is wrapped to tell the clock's pacing
//   from the timers: timer_late_* is how late the timers fire against
//   their deadlines, short_delays how many timers the clock set half a
//   millisecond or more short of a clock after it set them (short_run_max:
//   the longest run of them; a clock on its grid sets each timer one clock
//   after the current clock's due time, so a late clock gives a shorter
//   one), and clock_beat_p99 the beat error of 24 clocks at the timers'
//   firing.
//
// Built with ZARN_BENCH_WITHOUT_SCHEDULE_AT defined, it compiles against a
// timer layer that only has ScheduleOnce, to measure an earlier clock in the
// same way.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Sources/kestrun/engine_sink.h"
#include "engine/Sources/kestrun2/ke2_audio_interface.h"
#include "midi/Sources/clocks/standard_midi_clock.h"
#include "midi/Sources/platform/backend.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/timer_service.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/shows/show_builder.h"
#include "tests/support/shows/show_folder.h"
#include "tests/support/temp_dir.h"

namespace {

class ManualMidiClock : public StandardMidiClock {
public:
    bool Step() { return AdvanceClock(); }

protected:
    void SetClockTimer(double) override {}
    void StartClock() override {}
};

// The process's timer service, recording what the MIDI clock asks of it: the
// delay of each timer and when it fired. Tells the clock's own pacing (the
// delays it asks for) apart from the timers' lateness.
class RecordingTimerService : public midi_platform::TimerService {
public:
    struct Timer {
        std::int64_t setNs = 0;
        std::int64_t deadlineNs = 0;
        std::int64_t firedNs = 0;  // 0: never fired
    };

    bool BeginPeriod(unsigned periodMs) override { return inner_->BeginPeriod(periodMs); }
    bool EndPeriod(unsigned periodMs) override { return inner_->EndPeriod(periodMs); }
    midi_platform::TimerId ScheduleOnce(unsigned delayMs, std::function<void()> fn) override {
        const std::int64_t now = midi_platform::NowNs();
        return inner_->ScheduleOnce(delayMs, Recorded(now, now + static_cast<std::int64_t>(delayMs) * 1'000'000,
                                                      std::move(fn)));
    }
#ifndef ZARN_BENCH_WITHOUT_SCHEDULE_AT
    midi_platform::TimerId ScheduleAt(std::int64_t deadlineNs, std::function<void()> fn) override {
        return inner_->ScheduleAt(deadlineNs, Recorded(midi_platform::NowNs(), deadlineNs, std::move(fn)));
    }
#endif
    bool Cancel(midi_platform::TimerId id) override { return inner_->Cancel(id); }
    std::vector<Timer> Timers() const {
        std::lock_guard lock(mutex_);
        return timers_;
    }

private:
    std::function<void()> Recorded(std::int64_t setNs, std::int64_t deadlineNs, std::function<void()> fn) {
        std::size_t index = 0;
        {
            std::lock_guard lock(mutex_);
            index = timers_.size();
            timers_.push_back({setNs, deadlineNs, 0});
        }
        return [this, index, fn = std::move(fn)] {
            {
                std::lock_guard lock(mutex_);
                timers_[index].firedNs = midi_platform::NowNs();
            }
            fn();
        };
    }

    std::shared_ptr<midi_platform::TimerService> inner_ = midi_platform::GetTimerService();
    mutable std::mutex mutex_;
    std::vector<Timer> timers_;
};

struct Folders {
    Folders(const CL::ChangeLog& log, const zarn::test::SongDef& song) {
        zarn::test::WriteShowDataFile(show.path(), "S.showdata", zarn::test::BuildShow("S", {song}));
        zarn::test::WriteChangeLogFile(show.path(), "S-1.0.logdata", log);
        std::ofstream(data.file("general_settings.zarn")) << "[General]\ndefaultOutputDeviceString=loopback\n";
    }
    zarn::test::TempDir show;
    zarn::test::TempDir data;
};

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto rank = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size())));
    return values[std::min(rank > 0 ? rank - 1 : 0, values.size() - 1)];
}

// 16 tracks on 16 channels; on every track two notes and a controller every
// MIDI clock (20 ticks).
zarn::test::SongDef DenseSong(std::uint32_t length) {
    zarn::test::SongDef song{"1", "Dense", 480, length};
    song.tempos = {{0, 480'000}};
    for (std::uint16_t id = 0; id < 16; ++id) {
        zarn::test::TrackDef track;
        track.id = id;
        track.name = std::string("T").append(std::to_string(id));
        for (std::uint32_t tick = 1920; tick + 20 <= length; tick += 20) {
            const auto key = static_cast<std::uint8_t>(40 + (tick / 20 + id) % 40);
            track.events.push_back(zarn::test::NoteOn(tick, key));
            track.events.push_back(zarn::test::NoteOn(tick + 5, static_cast<std::uint8_t>(key + 1)));
            track.events.push_back(zarn::test::ControlChange(tick + 7, 7, static_cast<std::uint8_t>(tick % 128)));
            track.events.push_back(zarn::test::NoteOff(tick + 15, key));
            track.events.push_back(zarn::test::NoteOff(tick + 18, static_cast<std::uint8_t>(key + 1)));
        }
        song.tracks.push_back(track);
    }
    return song;
}

void BM_BufferFillDenseTracks(benchmark::State& state) {
    constexpr std::uint32_t kLength = 15360;
    Folders folders(zarn::test::ChangeLogBuilder("S").Song("1", "Dense", 480, kLength).Build(), DenseSong(kLength));
    ManualMidiClock* clock = nullptr;
    ke2::EngineEnvironment environment;
    environment.makeClock = [&clock] {
        auto made = std::make_unique<ManualMidiClock>();
        clock = made.get();
        return made;
    };
    environment.sink = &ke2::OpenSilentSink;
    zarn::Ke2AudioInterface player(folders.show.path().string(), folders.data.path().string(), nullptr,
                                   std::move(environment));
    ke2::EnginePlayer& engine = player.Engine();
    std::vector<double> fills;
    player.Play();
    for (auto _ : state) {
        const std::uint64_t before = engine.GetFillCount();
        if (!clock->Step()) {
            state.PauseTiming();
            player.Stop();
            player.Play();
            state.ResumeTiming();
            continue;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (engine.GetFillCount() == before && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        const double ns = static_cast<double>(engine.GetLastFillNanoseconds());
        fills.push_back(ns);
        state.SetIterationTime(ns / 1e9);
    }
    player.Stop();
    state.counters["records"] = static_cast<double>(engine.GetRecordCount());
    state.counters["fill_p50_us"] = Percentile(fills, 0.50) / 1000.0;
    state.counters["fill_p99_us"] = Percentile(fills, 0.99) / 1000.0;
    state.counters["fill_max_us"] = Percentile(fills, 1.0) / 1000.0;
}
BENCHMARK(BM_BufferFillDenseTracks)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// Song: a note on every beat; the first bar a vamp of 20 passes, one more
// bar after it.
void BM_RealClockVamp(benchmark::State& state) {
    const auto bpm = static_cast<std::uint32_t>(state.range(0));
    const std::uint32_t tempo = 60'000'000 / bpm;
    const double beatNs = static_cast<double>(tempo) * 1000.0;
    constexpr int kPasses = 20;
    constexpr std::uint32_t kLength = 5760;
    zarn::test::SongDef song{"1", "Vamp", 480, kLength};
    song.tempos = {{0, tempo}};
    zarn::test::TrackDef track;
    track.name = "Beat";
    for (std::uint32_t k = 4; k < kLength / 480; ++k) {
        track.events.push_back(zarn::test::NoteOn(k * 480, static_cast<std::uint8_t>(36 + k)));
        track.events.push_back(zarn::test::NoteOff(k * 480 + 240, static_cast<std::uint8_t>(36 + k)));
    }
    song.tracks = {track};
    Folders folders(zarn::test::ChangeLogBuilder("S").Song("1", "Vamp", 480, kLength).Vamp(1920, 3840, kPasses).Build(),
                    song);

    for (auto _ : state) {
        auto loopback = midi_platform::LoopbackBackend::Create();
        const midi_platform::ScopedBackend scope(loopback);
        ke2::EngineEnvironment environment;
        environment.sink = [loopback] { return loopback->OpenSynth(); };
        auto timers = std::make_shared<RecordingTimerService>();
        environment.timers = timers;
        zarn::Ke2AudioInterface player(folders.show.path().string(), folders.data.path().string(), nullptr,
                                       std::move(environment));
        player.Play();
        const double expectedSeconds = (kPasses * 4 + 4) * beatNs / 1e9;
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::milliseconds(static_cast<int>(expectedSeconds * 1000) + 10'000);
        while (player.GetState() != static_cast<unsigned char>(PlayerState::Stopped) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(200));

        std::vector<std::pair<int, std::int64_t>> ons;  // key, ns
        std::map<int, int> held;
        for (const auto& block : loopback->SentBlocks()) {
            for (const auto& record : block.records) {
                const std::uint32_t word = record.event;
                const int status = static_cast<int>(word & 0xF0);
                const int key = static_cast<int>(word >> 8 & 0x7F);
                const int velocity = static_cast<int>(word >> 16 & 0x7F);
                if (status == 0x90 && velocity > 0) {
                    ons.emplace_back(key, block.ns);
                    ++held[key];
                } else if (status == 0x80 || status == 0x90) {
                    held[key] = 0;
                } else if (status == 0xB0 && (key == 123 || key == 120)) {
                    held.clear();
                }
            }
        }
        // Seams: the beat across each jump back; beats: the beats inside a
        // pass. Both the same size means the jump costs nothing of its own.
        std::vector<double> seams;
        std::vector<double> beats;
        std::vector<double> lateness;  // against the first note's grid
        for (std::size_t i = 1; i < ons.size(); ++i) {
            const double error = std::abs(static_cast<double>(ons[i].second - ons[i - 1].second) - beatNs);
            (ons[i].first < ons[i - 1].first ? seams : beats).push_back(error);
            lateness.push_back(static_cast<double>(ons[i].second - ons.front().second) -
                               static_cast<double>(i) * beatNs);
        }
        const double drift =
            ons.empty() ? 0.0
                        : std::abs(static_cast<double>(ons.back().second - ons.front().second) -
                                   static_cast<double>(ons.size() - 1) * beatNs);
        // The clock itself: each timer's lateness, the delays asked for, and
        // the beat (24 clocks) measured at the timers' firing.
        const double clockNs = beatNs / 24.0;
        std::vector<double> timerLate;
        std::vector<std::int64_t> fired;
        int shortDelays = 0;
        std::vector<double> shortRuns;  // lengths of runs of short delays
        int run = 0;
        for (const auto& timer : timers->Timers()) {
            if (timer.firedNs == 0) continue;
            timerLate.push_back(static_cast<double>(timer.firedNs - timer.deadlineNs));
            fired.push_back(timer.firedNs);
            if (static_cast<double>(timer.deadlineNs - timer.setNs) < clockNs - 0.5e6) {
                ++shortDelays;
                ++run;
            } else if (run > 0) {
                shortRuns.push_back(run);
                run = 0;
            }
        }
        if (run > 0) shortRuns.push_back(run);
        std::vector<double> clockBeats;
        for (std::size_t i = 24; i < fired.size(); ++i) {
            clockBeats.push_back(std::abs(static_cast<double>(fired[i] - fired[i - 24]) - beatNs));
        }
        state.counters["timers"] = static_cast<double>(fired.size());
        state.counters["timer_late_p50_ms"] = Percentile(timerLate, 0.50) / 1e6;
        state.counters["timer_late_p99_ms"] = Percentile(timerLate, 0.99) / 1e6;
        state.counters["short_delays"] = shortDelays;
        state.counters["short_run_max"] = Percentile(shortRuns, 1.0);
        state.counters["clock_beat_p99_ms"] = Percentile(clockBeats, 0.99) / 1e6;
        int hung = 0;
        for (const auto& [key, count] : held) hung += count > 0 ? 1 : 0;
        state.counters["notes"] = static_cast<double>(ons.size());
        state.counters["seams"] = static_cast<double>(seams.size());
        state.counters["seam_p50_ms"] = Percentile(seams, 0.50) / 1e6;
        state.counters["seam_p99_ms"] = Percentile(seams, 0.99) / 1e6;
        state.counters["beat_p50_ms"] = Percentile(beats, 0.50) / 1e6;
        state.counters["beat_p99_ms"] = Percentile(beats, 0.99) / 1e6;
        state.counters["late_min_ms"] = Percentile(lateness, 0.0) / 1e6;
        state.counters["late_max_ms"] = Percentile(lateness, 1.0) / 1e6;
        state.counters["drift_ms"] = drift / 1e6;
        state.counters["hung_notes"] = hung;
    }
}
BENCHMARK(BM_RealClockVamp)->Arg(125)->Arg(250)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
