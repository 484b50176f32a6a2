#pragma once
// What the GUI updater's tests drive it with: a tick source that plays a
// script of positions, and a sleeper that lets the generator go one step at a
// time, so the tests step the threads without waiting on real time.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log.h"
#include "core/Sources/showdata/show_data.h"
#include "kit/thread_names.h"
#include "player_core/Sources/gui_update/gui_update.h"
#include "player_core/tests/player_base/gui_bus.h"
#include "tests/support/changelogs/change_log_builder.h"
#include "tests/support/players/recording_player.h"
#include "tests/support/shows/show_builder.h"

namespace player_test {

constexpr auto kPatience = std::chrono::seconds(30);

// Answers each call with the next scripted position; past the end of the
// script, with "no new position".
class ScriptedTickSource {
public:
    explicit ScriptedTickSource(std::vector<unsigned int> script = {}) : script_(std::move(script)) {}

    gui::GuiUpdate::TickSource Source() {
        return [this](unsigned int* tick) {
            std::lock_guard lock(mutex_);
            threads_.push_back(kit::threadNames.GetNameOfCurrentThread());
            const std::size_t call = calls_++;
            changed_.notify_all();
            if (throwWith_) throw std::runtime_error(*throwWith_);
            if (call >= script_.size()) return false;
            *tick = script_[call];
            return true;
        };
    }

    void Append(unsigned int tick) {
        std::lock_guard lock(mutex_);
        script_.push_back(tick);
    }
    void ThrowOnNextCall(const std::string& what) {
        std::lock_guard lock(mutex_);
        throwWith_ = std::make_unique<std::string>(what);
    }

    std::size_t Calls() {
        std::lock_guard lock(mutex_);
        return calls_;
    }
    // True once the source has been asked n times.
    bool WaitForCalls(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return calls_ >= n; });
    }
    std::vector<std::string> CallingThreads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<unsigned int> script_;
    std::size_t calls_ = 0;
    std::vector<std::string> threads_;
    std::unique_ptr<std::string> throwWith_;
};

// Each sleep of the generator lasts until the test calls Step. Open lets
// every sleep end at once, so the updater can be destroyed.
class StepSleeper {
public:
    gui::GuiUpdate::Sleeper Sleeper() {
        return [this](std::uint32_t milliseconds) {
            std::unique_lock lock(mutex_);
            intervals_.push_back(milliseconds);
            threads_.push_back(kit::threadNames.GetNameOfCurrentThread());
            changed_.notify_all();
            changed_.wait(lock, [&] { return open_ || permits_ > 0; });
            if (!open_) --permits_;
        };
    }

    void Step() {
        std::lock_guard lock(mutex_);
        ++permits_;
        changed_.notify_all();
    }
    void Open() {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // True once the generator has gone to sleep n times.
    bool WaitForSleeps(std::size_t n) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, kPatience, [&] { return intervals_.size() >= n; });
    }
    std::vector<std::uint32_t> Intervals() {
        std::lock_guard lock(mutex_);
        return intervals_;
    }
    std::vector<std::string> SleepingThreads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::uint32_t> intervals_;
    std::vector<std::string> threads_;
    std::size_t permits_ = 0;
    bool open_ = false;
};

// Song "1" "Opening", ppqn 480, 7680 ticks: 4/4 from 0 and 3/4 from the bar
// line at 3840; 120 quarters a minute, 150 from 1920; markers "Verse" at 960
// and "Chorus" at 2880. Beats are named "<bar>|<beat>" from bar 0.
struct OpeningSong {
    zarn_midi::ShowData show = zarn::test::BuildShow(
        "Show", {zarn::test::SongDef{.number = "1",
                                     .name = "Opening",
                                     .ppqn = 480,
                                     .length = 7680,
                                     .meters = {{0, {4, 4, 24, 8}}, {3840, {3, 4, 24, 8}}},
                                     .tempos = {{0, 500000}, {1920, 400000}}}});
    CL::ChangeLog log =
        zarn::test::ChangeLogBuilder("Show").Song("1", "Opening", 480, 7680).Marker(960, "Verse").Marker(2880, "Chorus").Build();

    const CL::SongLog& SongLog() const { return *log.GetSongLog("1"); }
    const TL::Timeline& Timeline() const { return show.GetSongData("1").GetTimeline(); }
};

// The updater with its protected parts open to the tests.
class TestableGuiUpdate : public gui::GuiUpdate {
public:
    using gui::GuiUpdate::GuiUpdate;
    using gui::GuiUpdate::AdvanceToCurrentPosition;
    using gui::GuiUpdate::GetIsPaused;
};

// The updater on song "1" of the show and log, one round for each position
// of the script, run to the end; what the rounds sent (not what loading the
// song did) is then on the bus.
inline void RunRounds(GuiBus& bus, const zarn_midi::ShowData& show, const CL::ChangeLog& log,
                      const std::vector<unsigned int>& script) {
    zarn::test::CallLog calls;
    zarn::test::RecordingPlayer player{show, calls};
    ScriptedTickSource source(script);
    StepSleeper sleeper;
    auto update = std::make_unique<TestableGuiUpdate>(player, source.Source(), sleeper.Sleeper());
    update->SetData(*log.GetSongLog("1"), show.GetSongData("1").GetTimeline(), 480);
    bus.Drain();
    for (std::size_t round = 1; round <= script.size(); ++round) {
        update->SendGuiUpdate();
        ASSERT_TRUE(source.WaitForCalls(round));
    }
    update->Quit();
    sleeper.Open();
}

}  // namespace player_test
