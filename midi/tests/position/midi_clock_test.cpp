// The tracker under a MIDI clock: what it hands to the clock, where a clock
// resumes after a caesura, and the caller's lock around the clock calls.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <future>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "midi/Sources/position/how_to_play_with_midi_clock.h"
#include "midi/Sources/position/midi_clock.h"
#include "midi/tests/position/position_fixture.h"

namespace {

using position_test::kClockTime;
using position_test::Song;

struct Call {
    std::string name;
    double value;
    uint32_t validAt;
    bool operator==(const Call& other) const {
        // Clock times are compared to within rounding.
        return name == other.name && std::abs(value - other.value) < 1e-12 && validAt == other.validAt;
    }
};

void PrintTo(const Call& call, std::ostream* out) { *out << call.name << "(" << call.value << ", " << call.validAt << ")"; }

// Records what the tracker hands to the clock; a hook runs inside each call.
class RecordingClock : public MidiClock {
public:
    void SetClocksPerClick(int clocksPerClick, uint32_t validAt) override {
        Record("SetClocksPerClick", clocksPerClick, validAt);
    }
    void SetClockTime(double clockTime, uint32_t validAt) override { Record("SetClockTime", clockTime, validAt); }

    void SetTicksPerClock(uint32_t) override { Unexpected(); }
    void SetTickIndex(uint32_t, int, uint32_t, int, double, uint32_t) override { Unexpected(); }
    void SetCaesura(uint32_t, double, int) override { Unexpected(); }
    void ArmPlayback(uint32_t, int, double, uint32_t, int) override { Unexpected(); }
    void DisarmPlayback() override { Unexpected(); }
    void ContinuousMode() override { Unexpected(); }
    void ConductBeat() override { Unexpected(); }
    void SetDownbeatTimerCallback(TimerCallback, void*) override { Unexpected(); }
    void SetConductorClickTimerCallback(TimerCallback, void*) override { Unexpected(); }
    bool GetPlaybackIsArmed() override { return false; }

    std::vector<Call> TakeCalls() { return std::exchange(calls_, {}); }
    std::function<void()> hook;

private:
    void Record(const char* name, double value, uint32_t validAt) {
        calls_.push_back({name, value, validAt});
        if (hook) hook();
    }
    static void Unexpected() { ADD_FAILURE() << "the tracker called a clock operation it does not use"; }

    std::vector<Call> calls_;
};

class TrackerWithClock : public ::testing::Test {
protected:
    void Load(const Song& song) {
        song.LoadInto(tracker_);
        clock_.TakeCalls();
    }
    UserControls controls_;
    RecordingClock clock_;
    HowToPlayWithMidiClock tracker_{controls_, clock_};
};

TEST_F(TrackerWithClock, FirstAdvanceHandsOverBothValuesWithTheRequestedTick) {
    Load(Song());
    tracker_.AdvanceToTickIndex(9000);
    EXPECT_EQ(tracker_.GetTickIndex(), position_test::kEndTick);
    EXPECT_EQ(clock_.TakeCalls(),
              (std::vector<Call>{{"SetClockTime", kClockTime, 9000}, {"SetClocksPerClick", 24, 9000}}));
}

TEST_F(TrackerWithClock, OnlyChangesAreHandedOver) {
    Song song;
    song.Tempo(1920, 400000).Meter(1920, 6, 8, 36, 8).TempoScale(3840, 5760, 1.5).Click(5760, 7680, 4);
    Load(song);
    struct Step {
        unsigned tick;
        std::vector<Call> calls;
    };
    const Step steps[] = {
        {100, {{"SetClockTime", kClockTime, 100}, {"SetClocksPerClick", 24, 100}}},
        {200, {}},
        {1919, {}},
        // Crossing a tempo and a meter change.
        {2000, {{"SetClockTime", 400000.0 / 24e6, 2000}, {"SetClocksPerClick", 36, 2000}}},
        // Advancing to the same tick hands the same change over again.
        {2000, {{"SetClockTime", 400000.0 / 24e6, 2000}, {"SetClocksPerClick", 36, 2000}}},
        {2100, {}},
        {3840, {{"SetClockTime", 400000.0 / 24e6 / 1.5, 3840}}},
        {4000, {}},
        // The tempo scale ends where the click edit starts.
        {5760, {{"SetClockTime", 400000.0 / 24e6, 5760}, {"SetClocksPerClick", 12, 5760}}},
        {6000, {}},
    };
    for (const Step& step : steps) {
        tracker_.AdvanceToTickIndex(step.tick);
        EXPECT_EQ(clock_.TakeCalls(), step.calls) << "at " << step.tick;
    }
}

TEST_F(TrackerWithClock, HighSpeedHandsTheClockTimeValidAtZero) {
    Song song;
    song.TempoScale(1920, 3840, 2.0);
    Load(song);
    tracker_.Seek(2000);
    tracker_.SetHighSpeed();
    EXPECT_EQ(clock_.TakeCalls(), (std::vector<Call>{{"SetClockTime", kClockTime / 2.0, 0}}));
}

TEST_F(TrackerWithClock, CopiesDriveTheSameClock) {
    Load(Song());
    HowToPlayWithMidiClock copy(tracker_);
    copy.AdvanceToTickIndex(10);
    EXPECT_EQ(clock_.TakeCalls().size(), 2u);
}

TEST_F(TrackerWithClock, CaesuraResumeParameters) {
    struct Case {
        const char* name;
        std::function<void(Song&)> edit;
        unsigned tick;
        double clockTime;
        int clocksPerClick;
    };
    const Case cases[] = {
        {"on a beat", [](Song&) {}, 960, kClockTime, 24},
        {"between beats: the next beat", [](Song& s) { s.Tempo(1440, 400000); }, 1000, 400000.0 / 24e6, 24},
        {"a click edit starting at the resume beat applies", [](Song& s) { s.Click(1440, 3840, 4); }, 1000, kClockTime,
         12},
        {"a click edit ending at the resume beat does not", [](Song& s) { s.Click(0, 1440, 4); }, 1000, kClockTime, 24},
        {"a tempo scale covering the resume beat", [](Song& s) { s.TempoScale(1440, 1920, 1.5); }, 1000,
         kClockTime / 1.5, 24},
        {"a tempo scale ending at the resume beat", [](Song& s) { s.TempoScale(0, 1440, 1.5); }, 1000, kClockTime,
         24},
        {"the meter of the resume beat", [](Song& s) { s.Meter(1440, 6, 8, 36, 8); }, 1000, kClockTime, 36},
        {"the last beat", [](Song&) {}, 7200, kClockTime, 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Song song;
        c.edit(song);
        Load(song);
        tracker_.Seek(300);
        double clockTime = -1;
        int clocksPerClick = -1;
        tracker_.GetCaesuraResumeParams(c.tick, &clockTime, &clocksPerClick);
        EXPECT_NEAR(clockTime, c.clockTime, 1e-12);
        EXPECT_EQ(clocksPerClick, c.clocksPerClick);
        // Either output alone, or none.
        int onlyClicks = -1;
        tracker_.GetCaesuraResumeParams(c.tick, nullptr, &onlyClicks);
        EXPECT_EQ(onlyClicks, c.clocksPerClick);
        EXPECT_NO_THROW(tracker_.GetCaesuraResumeParams(c.tick, nullptr, nullptr));
        // The position is not moved and the clock is not called.
        EXPECT_EQ(tracker_.GetTickIndex(), 300u);
        EXPECT_EQ(tracker_.GetBarString(), "0001|01");
        EXPECT_TRUE(clock_.TakeCalls().empty());
    }
}

TEST_F(TrackerWithClock, CaesuraResumeUsesTheLimitedUserScale) {
    Load(Song());
    controls_.SetTempoScale(3.0);
    double clockTime = 0;
    tracker_.GetCaesuraResumeParams(0, &clockTime, nullptr);
    EXPECT_NEAR(clockTime, kClockTime / 2.0, 1e-12);
}

TEST_F(TrackerWithClock, CaesuraResumePastTheLastBeatWritesNothing) {
    Load(Song());
    double clockTime = -1;
    int clocksPerClick = -1;
    for (unsigned tick : {7201u, 7680u, 0xFFFFFFFFu}) {
        try {
            tracker_.GetCaesuraResumeParams(tick, &clockTime, &clocksPerClick);
            ADD_FAILURE() << "nothing thrown at " << tick;
        } catch (const std::out_of_range& e) {
            EXPECT_STREQ(e.what(), "HowToPlayWithMidiClock exceeded the limits of the beat map.");
        }
        EXPECT_THROW(tracker_.GetCaesuraResumeParams(tick, nullptr, nullptr), std::out_of_range);
    }
    EXPECT_EQ(clockTime, -1);
    EXPECT_EQ(clocksPerClick, -1);
}

// Whether another thread can take the mutex now: only when nobody holds it.
bool FreeForOthers(std::mutex& mutex) {
    return std::async(std::launch::async, [&mutex] {
               if (!mutex.try_lock()) return false;
               mutex.unlock();
               return true;
           }).get();
}

TEST_F(TrackerWithClock, CallerLockIsReleasedOnlyAroundClockCalls) {
    Load(Song());
    std::mutex mutex;
    std::unique_lock<std::mutex> lock(mutex);
    std::vector<bool> freeDuringCalls;
    clock_.hook = [&] { freeDuringCalls.push_back(FreeForOthers(mutex)); };

    tracker_.AdvanceToTickIndexWithLock(100, lock);
    EXPECT_EQ(freeDuringCalls, (std::vector<bool>{true, true}));
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_FALSE(FreeForOthers(mutex));
    EXPECT_EQ(clock_.TakeCalls().size(), 2u);

    // A clock call that throws leaves the lock held again.
    clock_.hook = [] { throw std::runtime_error("clock failed"); };
    tracker_.Seek(0);
    EXPECT_THROW(tracker_.AdvanceToTickIndexWithLock(200, lock), std::runtime_error);
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_FALSE(FreeForOthers(mutex));
}

TEST_F(TrackerWithClock, CallerLockThatIsNotHeldStaysFree) {
    Load(Song());
    std::mutex mutex;
    std::unique_lock<std::mutex> lock(mutex, std::defer_lock);
    clock_.hook = [] { throw std::runtime_error("clock failed"); };
    EXPECT_THROW(tracker_.AdvanceToTickIndexWithLock(100, lock), std::runtime_error);
    EXPECT_FALSE(lock.owns_lock());
    EXPECT_TRUE(FreeForOthers(mutex));
}

TEST(MidiClockCallback, CalledWithTheValueAndReplaceable) {
    RecordingClock clock;
    EXPECT_THROW(clock.DoMidiClockCallback(120.0), std::bad_function_call);
    std::vector<double> first, second;
    clock.SetMidiClockCallback([&](double bpm) { first.push_back(bpm); });
    clock.DoMidiClockCallback(120.0);
    clock.SetMidiClockCallback([&](double bpm) { second.push_back(bpm); });
    clock.DoMidiClockCallback(90.5);
    EXPECT_EQ(first, std::vector<double>{120.0});
    EXPECT_EQ(second, std::vector<double>{90.5});
}

}  // namespace
