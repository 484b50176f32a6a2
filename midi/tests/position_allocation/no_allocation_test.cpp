// Stepping the position tracker and asking its change queries allocate
// nothing: they run every GUI round and, under a MIDI clock, as often as the
// engine advances. A program of its own, because it replaces operator new.
#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>

#include "midi/Sources/position/how_to_play.h"
#include "midi/Sources/position/how_to_play_with_midi_clock.h"
#include "midi/Sources/position/midi_clock.h"
#include "midi/tests/position/position_fixture.h"
#include "tests/support/allocation_counter.h"

namespace {

// About 33 ms at 120 beats per minute and 480 ticks per quarter.
constexpr uint32_t kStep = 32;

// Asks everything a GUI round or the engine asks, except the texts.
long AskEverything(HowToPlay& tracker) {
    long sum = 0;
    sum += tracker.UpdateBar() + tracker.UpdateClick() + tracker.UpdateKey() + tracker.UpdateMarker() +
           tracker.UpdateMeter() + tracker.UpdatePageNumber() + tracker.UpdateTempo() + tracker.UpdateTempoScale() +
           tracker.UpdateTransposition() + tracker.UpdateClockTime() + tracker.UpdateClocksPerClick() +
           tracker.GetSendMarkerAndSongTitle();
    sum += tracker.GetClocksPerClick() + tracker.GetClockNumber() + tracker.GetClicksToSongEnd() +
           tracker.GetNotated32PerClick() + tracker.GetPageNumberValue() + tracker.GetTranspositionValue() +
           tracker.GetTempoInteger() + tracker.GetTranspositionPair().first;
    sum += static_cast<long>(tracker.GetMarkerTickIndex() + tracker.GetTickIndexOfNextDspEvent());
    sum += static_cast<long>(tracker.GetClockTime() * 1e6 + tracker.GetTempoScaleValue());
    sum += tracker.GetClockNumberAtTickIndex(tracker.GetTickIndex()) +
           tracker.GetClocksPerClickAtTickIndex(tracker.GetTickIndex());
    return sum;
}

class CountingClock : public MidiClock {
public:
    void SetClocksPerClick(int, uint32_t) override { ++calls; }
    void SetClockTime(double, uint32_t) override { ++calls; }
    void SetTicksPerClock(uint32_t) override {}
    void SetTickIndex(uint32_t, int, uint32_t, int, double, uint32_t) override {}
    void SetCaesura(uint32_t, double, int) override {}
    void ArmPlayback(uint32_t, int, double, uint32_t, int) override {}
    void DisarmPlayback() override {}
    void ContinuousMode() override {}
    void ConductBeat() override {}
    void SetDownbeatTimerCallback(TimerCallback, void*) override {}
    void SetConductorClickTimerCallback(TimerCallback, void*) override {}
    bool GetPlaybackIsArmed() override { return false; }
    long calls = 0;
};

TEST(PositionAllocation, SteppingThroughALongSongAllocatesNothing) {
    const position_test::Song song = position_test::LongSong(10000);
    UserControls controls;
    HowToPlay tracker(controls);
    song.LoadInto(tracker);
    const uint32_t end = tracker.GetLastTickIndex();

    long answers = 0;
    uint32_t rounds = 0;
    zarn::test::AllocationCounter counter;
    for (uint32_t tick = 0; tick <= end + kStep; tick += kStep, ++rounds) {
        tracker.AdvanceToTickIndex(tick);
        answers += AskEverything(tracker);
    }
    // Seeks and steps back allocate nothing either.
    for (uint32_t tick : {end / 2, 100u, end, 0u}) {
        tracker.Seek(tick);
        answers += AskEverything(tracker);
    }
    tracker.AdvanceToTickIndex(end / 3);
    tracker.AdvanceToTickIndex(end / 4);
    counter.Stop();

    EXPECT_EQ(counter.Count(), 0) << "over " << rounds << " rounds";
    EXPECT_GT(rounds, 100000u);
    EXPECT_NE(answers, 0);
}

TEST(PositionAllocation, SteppingUnderAMidiClockAllocatesNothing) {
    const position_test::Song song = position_test::LongSong(10000);
    UserControls controls;
    CountingClock clock;
    HowToPlayWithMidiClock tracker(controls, clock);
    song.LoadInto(tracker);
    const uint32_t end = tracker.GetLastTickIndex();

    std::mutex mutex;
    std::unique_lock<std::mutex> lock(mutex);
    zarn::test::AllocationCounter counter;
    for (uint32_t tick = 0; tick <= end; tick += kStep) {
        if (tick % (2 * kStep) == 0) {
            tracker.AdvanceToTickIndex(tick);
        } else {
            tracker.AdvanceToTickIndexWithLock(tick, lock);
        }
    }
    double clockTime = 0;
    int clocksPerClick = 0;
    tracker.GetCaesuraResumeParams(end / 2, &clockTime, &clocksPerClick);
    counter.Stop();

    EXPECT_EQ(counter.Count(), 0);
    // The tempo changes every 16 beats, so the clock heard from the tracker.
    EXPECT_GT(clock.calls, 600);
}

// The counter itself counts: without this the test above could pass vacuously.
TEST(PositionAllocation, TheCounterSeesAnAllocation) {
    zarn::test::AllocationCounter counter;
    int* volatile value = new int(7);
    counter.Stop();
    delete value;
    EXPECT_EQ(counter.Count(), 1);
}

}  // namespace
