// The rest of the output: unsupported operations, the queue thread's
// priority, and ending the threads.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "kit/exceptions.h"
#include "midi/tests/midi_output/output_fixture.h"

namespace {

using output_test::OutputRig;

// Both calls are made on a freshly built rig, with nothing primed or armed. The reverb request has
// to throw, while the track query has to return an empty result rather than throw.
TEST(MidiOutputOther, ReverbIsNotSupportedAndTracksHaveNoPlugInTypes) {
    OutputRig rig;
    try {
        rig.output().SetGlobalReverb(0.5f);
        FAIL() << "no exception";
    } catch (const kit::NotImplementedError& e) {
        EXPECT_STREQ(e.what(), "Global Reverb Not Supported");
    }
    EXPECT_TRUE(rig.output().GetTrackManuAndSubType(0x23).empty());
}

TEST(MidiOutputOther, AQueueThreadRefusedItsPrioritySaysSoAndFillsOn) {
    clock_test::ConsoleCapture console;
    // The lambda runs on the loopback before the rig constructs the output, so the refusal is
    // already in place when the queue thread asks for its priority. EPERM is 1 on Linux, which is
    // the number at the end of the expected line.
    OutputRig rig(3, {}, true, [](midi_platform::LoopbackBackend& loopback) { loopback.SetPriorityResult(EPERM); });
    const std::string line = "Unable to SetThreadPriority of midi clock. dwError = 1\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The queue thread writes the line in its own time, so the test polls for it each millisecond
    // and gives up after ten seconds. The check after the loop tells a found line from a timeout.
    while (console.Text().find(line) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(console.Text().find(line), std::string::npos) << console.Text();
    rig.PrimeAndArm();
    rig.Clock(3);
    ASSERT_TRUE(rig.WaitForFills(7));
    EXPECT_EQ(rig.PlayedNotes(), (std::vector<int>{0, 1, 2}));
}

// Exposes the thread ending the destructor runs.
class ExitingOutput : public MidiOutputWin32 {
public:
    using MidiOutputWin32::MidiOutputWin32;
    using MidiOutputWin32::ExitThreads;
    using MidiOutputWin32::ThreadsJoined;
};

TEST(MidiOutputOther, ExitThreadsJoinsBothThreadsAndLeavesThePlayBufferFilled) {
    for (bool parked : {true, false}) {
        SCOPED_TRACE(parked ? "queue thread parked" : "queue thread waiting for a played buffer");
        midi_test::InstalledLoopback loopback;
        clock_test::InstalledClock clock;
        auto timers = std::make_shared<midi_platform::TestTimerService>(clock.shared());
        StandardMidiClockImpl midiClock(timers);
        // Locals are destroyed in reverse order, so the mutex, clock and loopback declared above
        // the output outlive it and the threads that use them.
        std::recursive_mutex engine;
        int stopped = 0;
        ExitingOutput output(
            1, [](MidiBuffer& b) { b.SetHasData(true); }, [](unsigned) {}, [&] { ++stopped; }, [] {},
            [](unsigned) { return false; }, midiClock, &engine);
        output.Initialize(1);
        {
            // The lock lives only in this inner scope, so the engine mutex is free again before
            // playback is armed.
            std::unique_lock lock(engine);
            output.PrimeBuffers(lock);
        }
        ASSERT_TRUE(output.ArmPlayback());
        output.ProcessMidiClock(120.0);
        // Clearing the flag here makes the later GetHasData check meaningful: in the parked case
        // it can hold only if the flag is set again after this point.
        if (parked) {
            output.DisarmPlayback();
            output.GetPlayBuffer().SetHasData(false);
        }

        output.ExitThreads();
        EXPECT_TRUE(output.ThreadsJoined());
        EXPECT_TRUE(output.GetPlayBuffer().GetHasData());
        EXPECT_FALSE(output.PlaybackIsActive());
        output.ExitThreads();  // again: nothing left to do
        // Ending the threads must not count as playback stopping, so the stopped callback has not
        // run in either case.
        EXPECT_EQ(stopped, 0);
    }
}

}  // namespace
