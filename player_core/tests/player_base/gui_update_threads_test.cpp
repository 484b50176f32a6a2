// The two threads of the GUI updater, stepped through an injected sleeper:
// update rounds while unpaused and none while paused, the interval, thread
// names, failures inside a thread, and every way of ending them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "gui_bus.h"
#include "gui_update_fixture.h"
#include "player_core/Sources/gui_update/gui_update.h"

namespace player_test {
namespace {

// One GUI updater over a recording player, with a scripted tick source and a
// stepped generator.
class GuiUpdateThreads : public ::testing::Test {
protected:
    void TearDown() override {
        sleeper.Open();
        update.reset();
    }

    void Create(std::vector<unsigned int> script = {}) {
        for (unsigned int tick : script) source.Append(tick);
        update = std::make_unique<TestableGuiUpdate>(player, source.Source(), sleeper.Sleeper());
        update->SetData(song.SongLog(), song.Timeline(), 480);
    }

    // The events of each update round, split at its playhead event.
    static std::vector<std::vector<GuiEvent>> Rounds(const std::vector<GuiEvent>& events) {
        std::vector<std::vector<GuiEvent>> rounds;
        for (const GuiEvent& e : events) {
            if (e.type == kPlayhead) rounds.emplace_back();
            if (!rounds.empty()) rounds.back().push_back(e);
        }
        return rounds;
    }

    static std::vector<GuiEvent> Of(const std::vector<GuiEvent>& round, int type) {
        std::vector<GuiEvent> of;
        std::copy_if(round.begin(), round.end(), std::back_inserter(of), [&](const GuiEvent& e) { return e.type == type; });
        return of;
    }

    GuiBus bus;
    OpeningSong song;
    zarn::test::CallLog log;
    zarn::test::RecordingPlayer player{song.show, log};
    ScriptedTickSource source;
    StepSleeper sleeper;
    std::unique_ptr<TestableGuiUpdate> update;
};

TEST_F(GuiUpdateThreads, EachStepWhileUnpausedIsOneUpdateRoundAndStepsWhilePausedAreNone) {
    const std::vector<unsigned int> script = {480, 960, 1440, 1920, 2400, 2880, 3360, 3840};
    Create(script);
    update->AddFutureStatusFlowControl("Vamp", 1, 1440);
    update->StartUpdateGenerator();
    EXPECT_EQ(sleeper.Intervals().size(), 0u) << "a new updater is paused";

    // Unpausing wakes the updater at once; every step after that once more.
    update->Unpause();
    ASSERT_TRUE(source.WaitForCalls(1));
    ASSERT_TRUE(sleeper.WaitForSleeps(1));
    for (std::size_t step = 1; step < script.size(); ++step) {
        sleeper.Step();
        ASSERT_TRUE(source.WaitForCalls(step + 1));
        ASSERT_TRUE(sleeper.WaitForSleeps(step + 1));
    }

    // Paused, the generator leaves its sleep and wakes no one.
    update->Pause();
    for (int step = 0; step < 3; ++step) sleeper.Step();
    update->Quit();
    EXPECT_EQ(source.Calls(), script.size()) << "steps while paused gave update rounds";
    EXPECT_EQ(sleeper.Intervals().size(), script.size());

    const auto rounds = Rounds(bus.Drain());
    ASSERT_EQ(rounds.size(), script.size());
    for (std::size_t i = 0; i < rounds.size(); ++i) {
        const unsigned int tick = script[i];
        SCOPED_TRACE("round at tick " + std::to_string(tick));
        EXPECT_EQ(Of(rounds[i], kPlayhead), (std::vector<GuiEvent>{{kPlayhead, static_cast<int>(tick), ""}}));
        // A beat every 480 ticks: bar and beat change in every round.
        const std::vector<GuiEvent> bar = Of(rounds[i], kBarBeat);
        ASSERT_EQ(bar.size(), 1u);
        const std::string expectedBar = tick < 3840 ? "000" + std::to_string(tick / 1920) + "|0" +
                                                          std::to_string(tick % 1920 / 480 + 1)
                                                    : "0002|01";
        EXPECT_EQ(bar[0].text, expectedBar);

        const std::vector<GuiEvent> meter = Of(rounds[i], kMeter);
        const std::vector<GuiEvent> tempo = Of(rounds[i], kTempo);
        const std::vector<GuiEvent> status = Of(rounds[i], kStatusFlowControl);
        std::vector<GuiEvent> markers = Of(rounds[i], kMarker);
        if (i == 0) {
            // A song just set: its title, and the marker cleared until the first one.
            EXPECT_EQ(Of(rounds[i], kSongTitle), (std::vector<GuiEvent>{{kSongTitle, 0, "1 Opening"}}));
            EXPECT_EQ(markers, (std::vector<GuiEvent>{{kMarker, 480, ""}}));
            markers.clear();
        }
        EXPECT_EQ(meter.size(), (tick == 480 || tick == 3840) ? 1u : 0u);
        if (tick == 3840 && !meter.empty()) {
            EXPECT_EQ(meter[0].text, "3/4");
        }
        EXPECT_EQ(tempo.size(), (tick == 480 || tick == 1920) ? 1u : 0u);
        if (tick == 1920 && !tempo.empty()) {
            EXPECT_EQ(tempo[0].text, "150.00");
        }
        if (tick == 960) {
            EXPECT_EQ(markers, (std::vector<GuiEvent>{{kMarker, 960, "Verse"}}));
        } else if (tick == 2880) {
            EXPECT_EQ(markers, (std::vector<GuiEvent>{{kMarker, 2880, "Chorus"}}));
        } else {
            EXPECT_TRUE(markers.empty());
        }
        if (tick == 1440) {
            EXPECT_EQ(status, (std::vector<GuiEvent>{{kStatusFlowControl, 1, "Vamp"}}));
        } else {
            EXPECT_TRUE(status.empty()) << "a status is sent once, when the GUI reaches it";
        }
    }
}

TEST_F(GuiUpdateThreads, UpdateOnceRunsARoundWhilePausedAndMarksTheCurrentPosition) {
    Create({960});
    update->UpdateOnce();
    ASSERT_TRUE(source.WaitForCalls(1));
    update->Quit();
    EXPECT_TRUE(update->UseCurrentPosition());
    EXPECT_FALSE(update->UseCurrentPosition()) << "reading clears the flag";
    EXPECT_EQ(update->GetTickIndex(), 960u);
    EXPECT_EQ(bus.DrainOf(kPlayhead), (std::vector<GuiEvent>{{kPlayhead, 960, ""}}));
}

// The player moves (a song change, a seek) while the updater's thread is
// between asking where the music is and showing it. The window must end on
// the new place: the late round may not overwrite it with the old one.
TEST_F(GuiUpdateThreads, ARoundInFlightNeverOverwritesAPositionShownAfterIt) {
    constexpr unsigned int kOld = 960;
    constexpr unsigned int kNew = 3840;
    std::thread mover;
    std::mutex mutex;
    bool moved = false;
    bool roundRead = false;
    std::condition_variable movedChanged;
    int calls = 0;
    update = std::make_unique<TestableGuiUpdate>(
        player,
        [&](unsigned int* tick) {
            std::unique_lock lock(mutex);
            if (++calls > 1) {
                *tick = kNew;  // the move reads the new place
                return true;
            }
            // The round has read the old place: the move happens now, on a
            // thread of its own, as the transport's would, and is given time
            // to finish before the round goes on (a round that keeps the
            // updater locked makes the move wait for it instead).
            lock.unlock();
            mover = std::thread([&] {
                update->UpdateAll();
                std::lock_guard done(mutex);
                moved = true;
                movedChanged.notify_all();
            });
            lock.lock();
            movedChanged.wait_for(lock, std::chrono::milliseconds(300), [&] { return moved; });
            roundRead = true;
            movedChanged.notify_all();
            *tick = kOld;
            return true;
        },
        sleeper.Sleeper());
    update->SetData(song.SongLog(), song.Timeline(), 480);
    bus.Drain();

    update->SendGuiUpdate();
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(movedChanged.wait_for(lock, kPatience, [&] { return moved && roundRead; }));
    }
    mover.join();
    update->Quit();

    EXPECT_EQ(update->GetTickIndex(), kNew);
    const std::vector<GuiEvent> events = bus.Drain();
    const std::vector<GuiEvent> playheads = Of(events, kPlayhead);
    ASSERT_FALSE(playheads.empty());
    EXPECT_EQ(playheads.back().value, static_cast<int>(kNew)) << "the window ends on the old playhead";
    const std::vector<GuiEvent> bars = Of(events, kBarBeat);
    ASSERT_FALSE(bars.empty());
    EXPECT_EQ(bars.back().text, "0002|01") << "the window ends on the old bar";
}

TEST_F(GuiUpdateThreads, TheGeneratorSleepsForTheInterval) {
    struct Case {
        double seconds;
        std::uint32_t milliseconds;
    };
    const Case cases[] = {{0.05, 50}, {0.0334, 33}, {0.0336, 34}, {1.0, 1000}, {-1.0, 0}};

    Create();
    update->StartUpdateGenerator();
    update->Unpause();
    std::size_t sleeps = 1;
    ASSERT_TRUE(sleeper.WaitForSleeps(sleeps));
    EXPECT_EQ(sleeper.Intervals().back(), gui::GuiUpdate::kDefaultIntervalMilliseconds);
    for (const Case& c : cases) {
        update->SetInterval(c.seconds);
        sleeper.Step();
        ASSERT_TRUE(sleeper.WaitForSleeps(++sleeps));
        EXPECT_EQ(sleeper.Intervals().back(), c.milliseconds) << c.seconds << " s";
    }
}

TEST_F(GuiUpdateThreads, ThreadsCarryTheirFullNames) {
    Create({480});
    update->StartUpdateGenerator();
    update->Unpause();
    ASSERT_TRUE(source.WaitForCalls(1));
    ASSERT_TRUE(sleeper.WaitForSleeps(1));
    EXPECT_EQ(source.CallingThreads().front(), "GuiUpdate");
    EXPECT_EQ(sleeper.SleepingThreads().front(), "update_generator");
}

TEST_F(GuiUpdateThreads, AFailureEndsTheUpdateThreadAndIsReported) {
    Create({480});
    source.ThrowOnNextCall("tick source broke");
    update->SendGuiUpdate();
    ASSERT_TRUE(source.WaitForCalls(1));
    update->SendGuiUpdate();
    update->Quit();
    EXPECT_EQ(source.Calls(), 1u) << "the ended thread did no further work";
    EXPECT_EQ(bus.DrainOf(kExceptionInThread), (std::vector<GuiEvent>{{kExceptionInThread, 0, "tick source broke"}}));
}

// Each way of ending: the threads are joined and nothing hangs or throws.
TEST_F(GuiUpdateThreads, QuitJoinsBothThreadsWhicheverWayItIsReached) {
    struct Case {
        const char* name;
        bool startGenerator;
        bool unpause;
        bool prepareFirst;
        int quits;
    };
    const Case cases[] = {
        {"generator never started", false, false, false, 1},
        {"paused generator", true, false, false, 1},
        {"running generator", true, true, false, 1},
        {"twice", true, true, false, 2},
        {"after PrepareForExit", true, true, true, 1},
        {"after PrepareForExit, twice", true, false, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StepSleeper open;
        open.Open();
        ScriptedTickSource ticks;
        TestableGuiUpdate gui(player, ticks.Source(), open.Sleeper());
        if (c.startGenerator) gui.StartUpdateGenerator();
        if (c.unpause) gui.Unpause();
        if (c.prepareFirst) gui.PrepareForExit();
        for (int i = 0; i < c.quits; ++i) EXPECT_NO_THROW(gui.Quit());
        gui.StartUpdateGenerator();
        EXPECT_NO_THROW(gui.Quit()) << "a generator asked for after Quit is not started";
    }
}

// A Quit that lands while the threads are between their check and their
// wait must still end them: repeated with the generator running flat out.
TEST_F(GuiUpdateThreads, QuitNeverHangsWhileTheThreadsRun) {
    for (int i = 0; i < 200; ++i) {
        ScriptedTickSource ticks;
        TestableGuiUpdate gui(player, ticks.Source(), [](std::uint32_t) {});
        gui.StartUpdateGenerator();
        gui.Unpause();
        if (i % 2 == 0) gui.PrepareForExit();
        gui.Quit();
    }
}

}  // namespace
}  // namespace player_test
