// A main and a backup console player on one machine, the backup's clock
// 200 ppm off and its link through a relay of this test that drops,
// duplicates, delays and reorders datagrams and cuts the link for 10 s. The
// main takes its operator's decisions (vamps released, caesuras' GO, tempo,
// transposition, volume); the backup follows, leads alone through the cut
// and gives the lead back after it, and leads for good when the main is
// killed (-9) in a vamp: the vamp goes on and no cue goes twice or is lost.
// An edit of the main's change log (a transposition added) reaches the
// backup whole and is heard there from the same tick.
// The figures are printed from this test's own measurement (each player's
// record of which tick it heard when); only outcomes are asserted, never a
// timing a busy machine may miss.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/play/tests/backup_rig/backup_rig.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace zarn::backup_rig;

bool Said(const fs::path& out, const std::string& text, std::size_t from = 0) {
    return ReadText(out).find(text, from) != std::string::npos;
}

TEST(BackupMachine, FollowsThroughALossyCutLinkAndLeadsWhenTheMainIsKilledInAVamp) {
    zarn::test::TempDir dir;
    const fs::path root = dir.path();
    const ShowPlan plan = WriteShow(root / "show", 1);
    // Twenty-one decisions of the main's operator besides the flow's own (two
    // vamps released, a GO, Play).
    const std::vector<std::string> decisions = {
        "2 tempo 1.01",   "3 transpose 1",  "4 volume 0.9",  "5 tempo 0.99",   "8 transpose -1",
        "10 volume 0.95", "12 tempo 1.02",  "14 transpose 0", "19 tempo 1.0",  "21 volume 0.9",
        // An edit stops the music, as it does in the window; the operator
        // plays on.
        "22 edit-transpose 0 36480 3", "22.5 play",
        "23 transpose 2", "25 tempo 0.98",  "27 volume 1.0", "29 transpose 0", "31 tempo 1.01",
        "33 volume 0.85", "35 tempo 1.0",   "37 volume 1.0", "39 transpose 1"};
    Rig rig(KESTRUN_PLAY_PATH, root, decisions);
    Relay& relay = rig.relay;
    CueListener& cues = rig.cues;
    Players& players = rig.players;
    const fs::path& mainOut = players.mainOut;
    const fs::path& backupOut = players.backupOut;
    ASSERT_TRUE(WaitFor([&] { return Said(backupOut, "BACKUP: following main"); }, std::chrono::seconds(60)))
        << ReadText(backupOut);

    // The cut: the backup leads alone, then gives the lead back.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const std::int64_t cutNs = SteadyNs();
    relay.Cut(true);
    ASSERT_TRUE(WaitFor([&] { return Said(backupOut, "sync: leading"); }, std::chrono::seconds(30)))
        << ReadText(backupOut);
    std::this_thread::sleep_for(std::chrono::seconds(10) - std::chrono::nanoseconds(SteadyNs() - cutNs));
    relay.Cut(false);
    const std::int64_t rejoinNs = SteadyNs();
    const std::size_t afterCut = ReadText(backupOut).size();
    ASSERT_TRUE(WaitFor([&] { return Said(backupOut, "sync: following", afterCut - 1); }, std::chrono::seconds(30)))
        << ReadText(backupOut);

    // The last vamp of the show, in its first pass on the main: killed there.
    ASSERT_TRUE(WaitFor([&] { return CountOf(ReadText(mainOut), "status: \"Vamp 1\"") >= 2; }, std::chrono::seconds(120)))
        << ReadText(mainOut);
    const std::int64_t killNs = SteadyNs();
    players.main->Kill(SIGKILL);
    const std::size_t afterKill = ReadText(backupOut).size();
    ASSERT_TRUE(WaitFor([&] { return Said(backupOut, "sync: leading", afterKill - 1); }, std::chrono::seconds(30)))
        << ReadText(backupOut);
    ASSERT_TRUE(WaitFor([&] { return Said(backupOut, "status: \"Vamp 2\"", afterKill - 1); }, std::chrono::seconds(30)))
        << "the vamp did not go on\n" << ReadText(backupOut);
    // A bar more of the backup's cues.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    players.backup->Kill(SIGTERM);

    const std::vector<Heard> mainTicks = ReadTicks(root / "main.ticks");
    const std::vector<Heard> backupTicks = ReadTicks(root / "backup.ticks");
    const Figures before = Compare(mainTicks, backupTicks, 0, cutNs);
    const Figures after = Compare(mainTicks, backupTicks, rejoinNs + 2'000'000'000, killNs);
    const double gap = LongestSilenceMs(backupTicks, killNs - 1'000'000'000, killNs + 2'000'000'000);
    const double clock = UsualClockMs(backupTicks, killNs - 1'000'000'000, killNs + 2'000'000'000);
    const Relay::Counts counts = relay.Counted();
    std::printf("backup figures: before the cut %zu ticks compared, offset p99 %.2f ms, max %.2f ms, flow jumps on the "
                "same tick %zu of %zu\n",
                before.compared, before.p99Ms, before.maxMs, before.flowJumpsMatched, before.flowJumps);
    std::printf("backup figures: from 2 s after the cut to the kill %zu ticks compared, offset p99 %.2f ms, max %.2f "
                "ms, flow jumps on the same tick %zu of %zu\n",
                after.compared, after.p99Ms, after.maxMs, after.flowJumpsMatched, after.flowJumps);
    std::printf("backup figures: longest time between ticks heard around the takeover %.1f ms, one clock being %.1f ms: "
                "a gap of %.1f ms beyond the clock's own; relay passed %d, dropped %d, duplicated %d, reordered %d, "
                "cut %d\n",
                gap, clock, std::max(0.0, gap - clock), counts.passed, counts.dropped, counts.duplicated,
                counts.reordered, counts.cut);

    EXPECT_TRUE(Said(backupOut, "sync status: BACKUP: main lost - this machine now leads")) << ReadText(backupOut);
    ASSERT_TRUE(Said(mainOut, "decision: 22 edit-transpose")) << ReadText(mainOut);
    // The edit's pause is the operator's: the main holds (and goes on by
    // itself) at its caesuras alone, and takes no GO the operator did not give.
    EXPECT_EQ(CountOf(ReadText(mainOut), "holding; continuing"), CountOf(ReadText(mainOut), "status: \"Caesura\"\n"))
        << ReadText(mainOut);
    // The edit's reload stops the music; the first tick heard when it plays
    // on is the first one the edit sounds at.
    const auto firstTransposed = [](const std::vector<Heard>& heard) {
        for (std::size_t i = 1; i < heard.size(); ++i) {
            if (heard[i].transposition == 3 && heard[i].ns - heard[i - 1].ns > 200'000'000) return heard[i];
        }
        return Heard{};
    };
    const Heard mainEdit = firstTransposed(mainTicks);
    const Heard backupEdit = firstTransposed(backupTicks);
    std::printf("backup figures: the edit first heard at tick %u on the main, %u on the backup, %.2f ms apart\n",
                mainEdit.tick, backupEdit.tick, static_cast<double>(backupEdit.ns - mainEdit.ns) / 1e6);
    EXPECT_GT(mainEdit.ns, 0) << "the main never heard its edit";
    EXPECT_EQ(backupEdit.tick, mainEdit.tick) << ReadText(mainOut) << "\n---- backup:\n" << ReadText(backupOut);
    // From then on to the kill the backup plays the edited log alone.
    for (const Heard& each : backupTicks) {
        if (each.ns > backupEdit.ns && each.ns < killNs) {
            ASSERT_EQ(each.transposition, 3) << "tick " << each.tick;
        }
    }
    // From a bar before the kill: every cue once, in the music's order, sent
    // by the main and then by the backup.
    const std::vector<std::string> faults = CueOrderFaults(cues.Cues(), plan, killNs - 2'000'000'000);
    EXPECT_TRUE(faults.empty()) << faults.front();
    std::size_t cuesAfterKill = 0;
    for (const CueListener::Cue& cue : cues.Cues()) cuesAfterKill += cue.ns > killNs ? 1 : 0;
    EXPECT_GT(cuesAfterKill, 0u) << "the backup sent no cue after it took over; cues caught: " << cues.Cues().size()
                                 << "\n" << ReadText(backupOut);
}

// A backup started mid-show joins the main in step; when the main is killed
// the backup leads, and the main started again follows the backup (the one
// leader) in step, while the backup's music goes on as it was.
TEST(BackupMachine, ABackupStartedMidShowJoinsAndAMainThatComesBackFollowsTheBackup) {
    zarn::test::TempDir dir;
    const fs::path root = dir.path();
    WriteShow(root / "show", 2);
    const std::uint16_t mainPort = FreeUdpPort();
    Relay relay(mainPort);
    CueListener cues;
    std::unique_ptr<Child> main = StartMain(KESTRUN_PLAY_PATH, root, "main", mainPort, cues);
    const fs::path backupOut = root / "backup.out";
    const fs::path returnedOut = root / "returned.out";
    const auto heardBeyond = [&](const fs::path& ticks, std::int64_t ns) {
        const std::vector<Heard> heard = ReadTicks(ticks);
        return !heard.empty() && heard.back().ns > ns;
    };
    // A few bars into the show.
    ASSERT_TRUE(WaitFor([&] { return ReadTicks(root / "main.ticks").size() > 200; }, std::chrono::seconds(60)))
        << ReadText(root / "main.out");
    const std::int64_t backupStartNs = SteadyNs();
    std::unique_ptr<Child> backup = StartBackup(KESTRUN_PLAY_PATH, root, relay, cues);
    ASSERT_TRUE(WaitFor([&] { return Said(backupOut, "BACKUP: following main"); }, std::chrono::seconds(60)))
        << ReadText(backupOut);
    ASSERT_TRUE(WaitFor([&] { return heardBeyond(root / "backup.ticks", backupStartNs + 8'000'000'000); },
                        std::chrono::seconds(60)));
    const Figures joined =
        Compare(ReadTicks(root / "main.ticks"), ReadTicks(root / "backup.ticks"), backupStartNs + 5'000'000'000,
                SteadyNs());

    main->Kill(SIGKILL);
    const std::size_t afterKill = ReadText(backupOut).size();
    ASSERT_TRUE(WaitFor([&] { return Said(backupOut, "sync: leading", afterKill - 1); }, std::chrono::seconds(30)))
        << ReadText(backupOut);
    const std::size_t afterLead = ReadText(backupOut).size();
    const std::int64_t returnNs = SteadyNs();
    std::unique_ptr<Child> returned = StartMain(KESTRUN_PLAY_PATH, root, "returned", mainPort, cues);
    ASSERT_TRUE(WaitFor([&] { return Said(returnedOut, "MAIN: following the backup"); }, std::chrono::seconds(60)))
        << ReadText(returnedOut);
    ASSERT_TRUE(WaitFor([&] { return heardBeyond(root / "returned.ticks", returnNs + 8'000'000'000); },
                        std::chrono::seconds(60)))
        << ReadText(returnedOut);
    const std::vector<Heard> backupTicks = ReadTicks(root / "backup.ticks");
    const Figures rejoined =
        Compare(backupTicks, ReadTicks(root / "returned.ticks"), returnNs + 5'000'000'000, SteadyNs());
    const double longest = LongestSilenceMs(backupTicks, returnNs, SteadyNs());
    const double clock = UsualClockMs(backupTicks, returnNs, SteadyNs());
    returned->Kill(SIGTERM);
    backup->Kill(SIGTERM);

    std::printf("backup figures: a backup started mid-show, from 5 s after its start: %zu ticks compared, offset p99 "
                "%.2f ms, max %.2f ms\n",
                joined.compared, joined.p99Ms, joined.maxMs);
    std::printf("backup figures: the main started again, from 5 s after its start: %zu ticks compared, offset p99 "
                "%.2f ms, max %.2f ms; the leading backup's longest time between ticks meanwhile %.1f ms (a clock "
                "%.1f ms)\n",
                rejoined.compared, rejoined.p99Ms, rejoined.maxMs, longest, clock);
    EXPECT_GT(joined.compared, 0u) << "the backup did not play the main's music";
    EXPECT_GT(rejoined.compared, 0u) << "the main started again did not play the backup's music";
    // One leader: the backup, of the later term, leads on, and its music is
    // not moved for the main that came back.
    const std::string backupSince = ReadText(backupOut).substr(afterLead);
    EXPECT_EQ(backupSince.find("sync: following"), std::string::npos) << backupSince;
    EXPECT_EQ(backupSince.find("sync: moving"), std::string::npos) << backupSince;
}

}  // namespace
