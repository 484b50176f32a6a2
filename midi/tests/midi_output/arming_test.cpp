// Arming, priming and the fill-ahead ring, without an engine.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "midi/tests/midi_output/output_fixture.h"

namespace {

using output_test::OutputRig;

TEST(MidiOutputArming, FailsBeforePrimingAndAfterEveryDisarm) {
    OutputRig rig;
    EXPECT_FALSE(rig.output().ArmPlayback()) << "armed without priming";
    rig.PrimeAndArm();
    EXPECT_TRUE(rig.output().PlaybackIsActive());
    EXPECT_TRUE(rig.output().ArmPlayback()) << "arming an armed output is no failure";

    // Disarming uses up the priming: the ring's contents belong to the run that ended, so arming
    // must fail until it is filled again.
    rig.output().DisarmPlayback();
    EXPECT_FALSE(rig.output().PlaybackIsActive());
    EXPECT_FALSE(rig.output().ArmPlayback()) << "armed on a ring played before the disarm";

    // A run that ends by itself needs priming again too.
    OutputRig ending(3, output_test::FillPlan::LastAt(0));
    // The plan marks the very first buffer as the last one, so a single clock ends the run.
    ending.PrimeAndArm();
    ending.Clock();
    EXPECT_FALSE(ending.output().PlaybackIsActive());
    EXPECT_FALSE(ending.output().ArmPlayback());
}

TEST(MidiOutputArming, PrimingWhileArmedPrintsTheStackAndChangesNothing) {
    clock_test::ConsoleCapture console;
    OutputRig rig;
    rig.PrimeAndArm();
    // Four fills are the whole ring. With no clock running nothing is played, so no refill can
    // change the count taken next.
    ASSERT_TRUE(rig.WaitForFills(4));
    const int fills = rig.FillCount();

    // PrimeBuffers expects the engine lock to be held and takes the lock object by reference,
    // which lets the test check that it comes back owned after the exception.
    std::unique_lock lock(rig.engineLock());
    try {
        rig.output().PrimeBuffers(lock);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "PrimeBuffers() must only be called when playback is stopped.");
    }
    EXPECT_TRUE(lock.owns_lock());
    lock.unlock();
    const std::string text = console.Text();
    // The "#0" after the message is the first frame of the printed stack.
    EXPECT_NE(text.find("PrimeBuffers called with playback_ enabled.\n  #0 "), std::string::npos) << text;
    EXPECT_TRUE(rig.output().PlaybackIsActive());
    EXPECT_FALSE(rig.output().GetPrimeBuffersInProgress());
    EXPECT_EQ(rig.FillCount(), fills);
}

TEST(MidiOutputArming, PrimingFillsTheRingOnceWithoutTheCallersLock) {
    OutputRig rig;
    // Another thread can take the engine lock while the ring fills: the fill
    // may wait for threads that need it.
    std::atomic<int> lockFree{0};
    rig.SetFillHook([&](MidiBuffer&) {
        // The attempt needs another thread, because trying a lock from the thread that may hold it
        // proves nothing. Joining inside the hook makes sure the attempt falls within this fill.
        std::thread other([&] {
            if (rig.engineLock().try_lock()) {
                ++lockFree;
                rig.engineLock().unlock();
            }
        });
        other.join();
        EXPECT_TRUE(rig.output().GetPrimeBuffersInProgress());
    });
    rig.Prime();

    const auto fills = rig.Fills();
    ASSERT_EQ(fills.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fills[i].buffer, "Main Buffer " + std::to_string(i));
        // The buffer that begins the run is marked as first, and no other.
        EXPECT_EQ(fills[i].first, i == 0) << "buffer " << i;
    }
    EXPECT_EQ(lockFree, 4);
    // Four fills move the fill index past buffer 3 and round to 0, where playing will begin.
    EXPECT_EQ(rig.output().GetFillBufferIndex(), 0);
    EXPECT_EQ(rig.output().GetPlayBufferIndex(), 0);
    EXPECT_FALSE(rig.output().GetPrimeBuffersInProgress());
    // Nothing plays or refills before arming.
    rig.Clock();
    // The unarmed clock takes nothing from the full ring, so there is nothing to refill either.
    EXPECT_TRUE(rig.PlayedNotes().empty());
    EXPECT_EQ(rig.FillCount(), 4);
    EXPECT_EQ(rig.ClockIsActiveCount(), 1) << "the clock is reported active, armed or not";
}

TEST(MidiOutputArming, PrimingThatFailsGivesTheLockBackAndStaysUnprimed) {
    OutputRig rig;
    // The very first fill throws, at a point where PrimeBuffers has given up the caller's lock. It
    // has to take the lock again before the exception leaves, or the caller would go on without
    // it.
    rig.SetFillHook([](MidiBuffer&) { throw std::runtime_error("no music"); });
    std::unique_lock lock(rig.engineLock());
    EXPECT_THROW(rig.output().PrimeBuffers(lock), std::runtime_error);
    EXPECT_TRUE(lock.owns_lock());
    EXPECT_FALSE(rig.output().GetPrimeBuffersInProgress());
    EXPECT_FALSE(rig.output().ArmPlayback());
}

// The harness: n clocks through the clock's timers, the ring refilled by the
// queue thread behind them.
TEST(MidiOutputRun, PlaysEachFilledBufferOnceInOrderAndFillsAtMostFourAhead) {
    // The counts surround the ring size of four: below it, exactly it, the first reuse of a buffer
    // at 5, and ten times round at 40.
    for (int clocks : {1, 3, 4, 5, 40}) {
        SCOPED_TRACE("clocks " + std::to_string(clocks));
        OutputRig rig;
        rig.PrimeAndArm();
        rig.RunClockChain(clocks);

        std::vector<int> expected;
        // The fill number serves as the note, so the expected list 0, 1, 2 and so on reveals a
        // skipped, repeated or reordered buffer.
        for (int n = 0; n < clocks; ++n) expected.push_back(n);
        EXPECT_EQ(rig.PlayedNotes(), expected);
        EXPECT_EQ(rig.SentWords(1), std::vector<std::uint32_t>{}) << "other ports sent nothing";
        // The queue thread refills every played buffer; wait for it.
        ASSERT_TRUE(rig.WaitForFills(clocks + 4));
        // Priming gives four fills and each clock one more: 5 clocks make 9.
        EXPECT_EQ(rig.FillCount(), clocks + 4);
        EXPECT_EQ(rig.RefillsOfUnplayed(), 0);
        // The tick index is that of the last buffer played, not of the next: after 5 clocks it is
        // 4 * kTicksPerClock.
        EXPECT_EQ(rig.output().GetTickIndex(), static_cast<unsigned>(clocks - 1) * output_test::kTicksPerClock);
        EXPECT_EQ(rig.output().GetMissedClockCount(), 0u);
        rig.output().DisarmPlayback();
        EXPECT_EQ(rig.FillCount(), clocks + 4) << "a disarmed ring is not refilled";
    }
}

}  // namespace
