// The engine on the real clock and timer service: a short song plays through
// to its end, in order. Only the order is checked; the timing belongs to the
// benchmark.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/Sources/notifications/event_observer.h"
#include "engine/tests/engine/engine_rig.h"

namespace engine_test {
namespace {

TEST(EngineRealClock, OneBarAt250BpmPlaysToItsEndInOrderAndReportsTheClock) {
    // The clock's report, published when the song ends.
    constexpr int kDebugId = 41;
    std::mutex reportMutex;
    std::condition_variable reported;
    std::vector<std::string> reports;
    notify::EventObserver::RegisterMidiClockDebugMessage(kDebugId);
    notify::EventObserver::SetCallbackFunc(
        [&](int type, int, const char* text, void*) {
            if (type != kDebugId) return;
            std::lock_guard lock(reportMutex);
            reports.emplace_back(text);
            reported.notify_all();
        },
        nullptr);
    midi_test::InstalledLoopback loopback;
    // One bar at 250 bpm: about one second.
    ShowFolders folders(zarn::test::ChangeLogBuilder("S").Song("1", "Song 1", 480, 3840).Build(),
                        {BeatSong("1", 0, 3840, 240'000)});
    // The real clock on the process's timer service; only the sink records.
    ke2::EngineEnvironment environment;
    environment.sink = [&loopback] { return loopback->OpenSynth(); };
    zarn::Ke2AudioInterface player(folders.Show(), folders.Data(), nullptr, std::move(environment));
    player.ThrowIfThreadExceptions();
    player.Play();
    EXPECT_EQ(player.GetState(), static_cast<unsigned char>(PlayerState::Playing));

    std::vector<int> keys;
    std::vector<std::int64_t> times;
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        keys.clear();
        times.clear();
        for (const auto& block : loopback->SentBlocks()) {
            for (const auto& record : block.records) {
                const std::uint32_t word = record.event;
                if ((word & 0xF0) != 0x90 || ((word >> 16) & 0x7F) == 0) continue;
                keys.push_back(static_cast<int>(word >> 8 & 0x7F));
                times.push_back(block.ns);
            }
        }
        if (keys.size() >= 4 && player.GetState() == static_cast<unsigned char>(PlayerState::Stopped)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(keys, (std::vector<int>{40, 41, 42, 43}));
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_LE(times[i - 1], times[i]) << i;
    EXPECT_EQ(player.GetState(), static_cast<unsigned char>(PlayerState::Stopped));
    {
        std::unique_lock lock(reportMutex);
        EXPECT_TRUE(reported.wait_for(lock, kPatience, [&] { return !reports.empty(); }))
            << "no clock report at the song's end";
        if (!reports.empty()) {
            EXPECT_NE(reports.front().find("gridLatenessMeanNanoSeconds = "), std::string::npos) << reports.front();
        }
    }
    player.Shutdown();
    notify::EventObserver::Shutdown();
}

}  // namespace
}  // namespace engine_test
