// The main-and-backup run at show length, run by hand: a ten-minute show of
// eighteen sections (a vamp released, a repeat, a caesura's GO each), the
// main's operator changing tempo, transposition and volume thirteen times
// and editing the change log twice besides (over fifty decisions in all), the
// backup's clock 200 ppm off and its link through the lossy relay; at the
// end the main is killed (-9) in the last vamp. The figures come from each player's record of which tick it
// heard when (see engine/play/tests/backup_rig/).
//
//   ./build/bench/backup_machine_bench
// ZARN_BACKUP_BENCH_SECTIONS=N plays N sections instead (about half a minute
// each); ZARN_BACKUP_BENCH_KEEP=FOLDER keeps the players' outputs and tick
// records there for a closer look.
#include <benchmark/benchmark.h>
#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/play/tests/backup_rig/backup_rig.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace zarn::backup_rig;

void BM_MainAndBackupForTenMinutes(benchmark::State& state) {
    const char* const sections = std::getenv("ZARN_BACKUP_BENCH_SECTIONS");
    const int sectionCount = sections != nullptr ? std::max(1, std::atoi(sections)) : 18;
    const char* const keep = std::getenv("ZARN_BACKUP_BENCH_KEEP");
    for (auto _ : state) {
        zarn::test::TempDir dir;
        const fs::path root = dir.path();
        const ShowPlan plan = WriteShow(root / "show", sectionCount);
        std::vector<std::string> decisions;
        const char* const settings[] = {"tempo 1.02", "transpose 1", "volume 0.9", "tempo 0.98", "transpose -1",
                                        "volume 1.0", "tempo 1.0",   "transpose 0", "tempo 1.01", "volume 0.85",
                                        "transpose 2", "tempo 1.0",  "volume 1.0"};
        for (int i = 0; i < 13; ++i) decisions.push_back(std::to_string(20 + i * 40) + " " + settings[i]);
        // Edits of the change log (each stops the music; the operator plays
        // on), in their places among the others.
        for (const char* const edit : {"101 edit-transpose 0 3840 1", "101.5 play", "301 edit-transpose 3840 7680 -1",
                                       "301.5 play"}) {
            decisions.push_back(edit);
        }
        std::sort(decisions.begin(), decisions.end(),
                  [](const std::string& a, const std::string& b) { return std::stod(a) < std::stod(b); });
        Rig rig(KESTRUN_PLAY_PATH, root, decisions);
        CueListener& cues = rig.cues;
        Players& players = rig.players;
        const fs::path& mainOut = players.mainOut;
        const fs::path& backupOut = players.backupOut;
        if (!WaitFor([&] { return CountOf(ReadText(mainOut), "status: \"Vamp 1\"") >= static_cast<std::size_t>(sectionCount) + 1; },
                     std::chrono::seconds(900))) {
            state.SkipWithError("the main did not reach the last vamp");
            break;
        }
        const std::int64_t killNs = SteadyNs();
        players.main->Kill(SIGKILL);
        const std::size_t afterKill = ReadText(backupOut).size();
        WaitFor([&] { return ReadText(backupOut).find("status: \"Vamp 2\"", afterKill) != std::string::npos; },
                std::chrono::seconds(30));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        players.backup->Kill(SIGTERM);

        const std::vector<Heard> mainTicks = ReadTicks(root / "main.ticks");
        const std::vector<Heard> backupTicks = ReadTicks(root / "backup.ticks");
        const Figures figures = Compare(mainTicks, backupTicks, 0, killNs);
        const std::string mainText = ReadText(mainOut);
        state.counters["offset_p99_ms"] = figures.p99Ms;
        state.counters["offset_max_ms"] = figures.maxMs;
        state.counters["ticks_compared"] = static_cast<double>(figures.compared);
        state.counters["flow_jumps"] = static_cast<double>(figures.flowJumps);
        state.counters["flow_jumps_same_tick"] = static_cast<double>(figures.flowJumpsMatched);
        state.counters["decisions"] = static_cast<double>(CountOf(mainText, "decision: ") +
                                                          CountOf(mainText, "releasing the vamp") +
                                                          CountOf(mainText, "holding; continuing"));
        // The engine's sound comes a clock at a time: a longest time of one
        // clock between ticks heard is no gap at all.
        const double longest = LongestSilenceMs(backupTicks, killNs - 1'000'000'000, killNs + 2'000'000'000);
        const double clock = UsualClockMs(backupTicks, killNs - 1'000'000'000, killNs + 2'000'000'000);
        state.counters["takeover_longest_ms"] = longest;
        state.counters["takeover_gap_beyond_a_clock_ms"] = std::max(0.0, longest - clock);
        state.counters["cue_order_faults"] =
            static_cast<double>(CueOrderFaults(cues.Cues(), plan, killNs - 2'000'000'000).size());
        if (keep != nullptr) {
            for (const char* name : {"main.out", "backup.out", "main.ticks", "backup.ticks"}) {
                fs::create_directories(keep);
                fs::copy_file(root / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
            }
        }
        state.counters["led_after_kill"] =
            ReadText(backupOut).find("sync: leading", afterKill) != std::string::npos ? 1 : 0;
    }
}
BENCHMARK(BM_MainAndBackupForTenMinutes)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
