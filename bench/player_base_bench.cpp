// The player core's hot paths. Targets:
//   one UpdateAll on a 400-bar song whose tempo and meter change: < 200 us;
//   SendUntil over 1 000 queued statuses: < 100 us;
//   10 000 inserts and removals in a LoopEventList: < 5 ms.
// The GUI bus is live (ids registered, dispatch thread running), so the
// updater's sends cost what they cost in the program. SendUntil is measured
// twice: with nobody listening for statuses (the queue's own work, which the
// target is about) and, registered last, with the status delivered (the
// bus adds its own cost per queued event; see notify_bench).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/notifications/gui_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "player_core/Sources/flow_control/loop_event_list.h"
#include "player_core/Sources/gui_update/future_status_flow_control_updates.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/players/recording_player.h"
#include "tests/support/shows/show_builder.h"

namespace {

// Every name the updater sends gets an id; the callback drops the events.
void ListenOnGuiBus() {
    static const bool listening = [] {
        int id = 1;
        for (const std::string* name :
             {&notify::names::playhead, &notify::names::bar_beat, &notify::names::meter, &notify::names::tempo,
              &notify::names::tempo_scale, &notify::names::marker, &notify::names::song_title, &notify::names::key,
              &notify::names::transposition, &notify::names::page_num, &notify::names::statusClickResolution, &notify::names::statusTargetTempo}) {
            notify::guiDispatcher.RegisterEventType(*name, id++);
        }
        notify::guiDispatcher.SetEventFuncAndStartDispatchThread([](int, int, const char*, void*) {}, nullptr);
        return true;
    }();
    (void)listening;
}

// 400 bars at ppqn 480: blocks of 8 bars of 4/4 and 8 bars of 3/4, a tempo
// change every 4 bars of 4/4's length, a page every 8 and a marker every 16.
constexpr uint32_t kBlock = 8 * 1920 + 8 * 1440;
constexpr uint32_t kLength = 25 * kBlock;

struct LongSong {
    LongSong() {
        zarn::test::SongDef def{.number = "1", .name = "Long", .ppqn = 480, .length = kLength};
        zarn::test::ChangeLogBuilder builder("Show");
        builder.Song("1", "Long", 480, kLength);
        for (uint32_t block = 0; block < kLength; block += kBlock) {
            def.meters[block] = {4, 4, 24, 8};
            def.meters[block + 8 * 1920] = {3, 4, 24, 8};
            builder.Marker(block, "Block " + std::to_string(block / kBlock));
        }
        for (uint32_t tick = 0, i = 0; tick < kLength; tick += 4 * 1920, ++i) {
            def.tempos[tick] = i % 3 == 0 ? 500000 : (i % 3 == 1 ? 450000 : 400000);
        }
        for (uint32_t tick = 0, page = 1; tick < kLength; tick += 8 * 1920) def.pages[tick] = page++;
        show = std::make_unique<zarn_midi::ShowData>(zarn::test::BuildShow("Show", {def}));
        log = builder.Build();
    }
    std::unique_ptr<zarn_midi::ShowData> show;
    CL::ChangeLog log;
};

void BM_UpdateAll(benchmark::State& state) {
    ListenOnGuiBus();
    static const LongSong song;
    zarn::test::CallLog calls;
    zarn::test::RecordingPlayer player(*song.show, calls);
    uint32_t tick = 0;
    gui::GuiUpdate update(
        player,
        [&](unsigned int* position) {
            tick = tick + 480 >= kLength ? 0 : tick + 480;
            *position = tick;
            return true;
        },
        [](std::uint32_t) {});
    update.SetData(*song.log.GetSongLog("1"), song.show->GetSongData("1").GetTimeline(), 480);
    for (auto _ : state) update.UpdateAll();
    state.counters["bars_beats"] = static_cast<double>(song.show->GetSongData("1").GetTimeline().GetBarsBeats().size());
}
BENCHMARK(BM_UpdateAll)->Unit(benchmark::kMicrosecond);

void SendUntil1000Statuses(benchmark::State& state) {
    const char* types[] = {"Vamp", "Repeat", "Skip", "", "Caesura"};
    for (auto _ : state) {
        state.PauseTiming();
        gui::FutureStatusFlowControlUpdates queue;
        for (uint32_t i = 0; i < 1000; ++i) {
            queue.AddFutureStatusFlowControl(types[i % 5], static_cast<int>(i % 4), 480 * i + 1);
        }
        state.ResumeTiming();
        queue.SendUntil(480 * 1000);
    }
}

void BM_SendUntil1000Statuses(benchmark::State& state) {
    ListenOnGuiBus();
    SendUntil1000Statuses(state);
}
BENCHMARK(BM_SendUntil1000Statuses)->Unit(benchmark::kMicrosecond);

void BM_SendUntil1000StatusesDelivered(benchmark::State& state) {
    ListenOnGuiBus();
    notify::guiDispatcher.RegisterEventType(notify::names::statusFlowControl, 100);
    SendUntil1000Statuses(state);
}
BENCHMARK(BM_SendUntil1000StatusesDelivered)->Unit(benchmark::kMicrosecond);

// Nested and neighbouring regions of every kind, inserted, then removed from
// the front as the playhead would leave them.
void BM_LoopEventList10000(benchmark::State& state) {
    const char codes[] = {'@', 'A', 'M'};
    for (auto _ : state) {
        LoopEventList list;
        for (uint32_t i = 0; i < 10000; ++i) {
            const uint32_t start = (i % 100) * 480;
            list.InsertLoopEvent(LoopEvent(start, start + 480 * (1 + i / 100), static_cast<int>(i % 3), codes[i % 3]));
        }
        while (list.GetEntryCount() > 0) list.RemoveFirstLoopEvent();
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_LoopEventList10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
