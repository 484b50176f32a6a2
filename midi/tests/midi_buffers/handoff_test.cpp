// The hand-off of a buffer between the filling thread and the playing
// thread: a filler may refill a buffer only after it has been played.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "midi/Sources/buffers/buffer_waits.h"
#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "midi/tests/midi_buffers/buffers_fixture.h"

using buffers_test::Event;
using namespace std::chrono_literals;

namespace {

constexpr unsigned short kBytes = 1200;

TEST(HandOff, ReadyForOutputGivesUpAfterTheWaitWhenNobodyFills) {
    midi_buffers::ScopedBufferWaits waits(50ms, 50ms);
    MidiBufferWin32 buffer(1, kBytes, "Main Buffer 0");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(buffer.WaitUntilReadyForOutput());
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(HandOff, TheWaitsDefaultToOneAndThreeSeconds) {
    EXPECT_EQ(midi_buffers::ReadyForOutputWait(), 1000ms);
    EXPECT_EQ(midi_buffers::StreamOutDoneWait(), 3000ms);
}

TEST(HandOff, ReadyForOutputReturnsOnceAnotherThreadFills) {
    midi_buffers::ScopedBufferWaits waits(20s, 20s);
    midi_test::Watchdog watchdog(15s, "ReadyForOutputReturnsOnceAnotherThreadFills");
    MidiBufferWin32 buffer(1, kBytes, "Main Buffer 0");
    std::thread filler([&] {
        std::this_thread::sleep_for(20ms);
        buffer.SetHasData(true);
    });
    EXPECT_TRUE(buffer.WaitUntilReadyForOutput());
    filler.join();
}

TEST(HandOff, NeedsDataReturnsAtOnceForAnEmptyBuffer) {
    midi_test::Watchdog watchdog(15s, "NeedsDataReturnsAtOnceForAnEmptyBuffer");
    MidiBufferWin32 buffer(1, kBytes, "Main Buffer 0");
    EXPECT_TRUE(buffer.WaitUntilNeedsData());
}

// A filler released by a wake-up of any kind would reset a buffer that has
// not been played: one clock of music, note-offs with it, would be lost.
TEST(HandOff, ASecondMarkDoesNotReleaseAWaitingFillerAndPlayingDoes) {
    midi_test::Watchdog watchdog(15s, "ASecondMarkDoesNotReleaseAWaitingFillerAndPlayingDoes");
    MidiBufferWin32 buffer(1, kBytes, "Main Buffer 0");
    buffer.SetHasData(true);

    midi_test::Latch released;
    std::thread filler([&] {
        buffer.WaitUntilNeedsData();
        released.Set();
    });
    std::this_thread::sleep_for(30ms);  // let the filler wait
    buffer.SetHasData(true);
    buffer.SetIsLastBuffer(true);
    EXPECT_FALSE(released.Wait(100ms));

    buffer.SetHasData(false);
    EXPECT_TRUE(released.Wait(10s));
    filler.join();
}

// Counts the resets of buffers that still held unplayed data.
class CheckedBuffer : public MidiBufferWin32 {
public:
    CheckedBuffer() : MidiBufferWin32(2, kBytes, "Main Buffer") {}
    void Reset() override {
        // Only the filler resets and only the player clears has-data, so
        // has-data here means the filler went on before the buffer was played.
        if (GetHasData()) ++resetsWithData;
        MidiBufferWin32::Reset();
    }
    std::atomic<int> resetsWithData{0};
};

// A ring of four buffers as the output keeps it. The player also marks each
// buffer it is about to play a second time: an extra wake-up for a filler
// that waits on that very buffer.
TEST(HandOff, FillerAndPlayerRun100000CyclesWithoutLosingAClock) {
    constexpr unsigned kCycles = 100000;
    midi_buffers::ScopedBufferWaits waits(5s, 5s);
    midi_test::Watchdog watchdog(100s, "FillerAndPlayerRun100000CyclesWithoutLosingAClock");
    std::array<CheckedBuffer, 4> ring;
    std::atomic<bool> stop{false};

    std::thread filler([&] {
        for (unsigned clock = 0; clock < kCycles; ++clock) {
            CheckedBuffer& buffer = ring[clock % ring.size()];
            buffer.WaitUntilNeedsData();
            if (stop) return;
            buffer.Reset();
            std::lock_guard lock(buffer.GetMutex());
            buffer.AddEventToBuffer(1, Event(0x90, static_cast<std::uint8_t>(clock % 128), 1));
            buffer.SetTickIndex(clock);
            buffer.SetClockNumber(static_cast<int>(clock % 24));
            buffer.SetHasData(true);
        }
    });

    unsigned lostOrRepeated = 0;
    unsigned played = 0;
    for (unsigned clock = 0; clock < kCycles; ++clock) {
        CheckedBuffer& buffer = ring[clock % ring.size()];
        // A clock the filler never fills ends the run instead of hanging it.
        if (!buffer.WaitUntilReadyForOutput()) break;
        buffer.SetHasData(true);
        std::lock_guard lock(buffer.GetMutex());
        if (buffer.GetTickIndex() != clock || buffer.GetPortEventCount(1) != 1) ++lostOrRepeated;
        buffer.SetHasData(false);
        ++played;
    }
    // The exit path: clearing has-data wakes a filler that still waits.
    stop = true;
    for (auto& buffer : ring) buffer.SetHasData(false);
    filler.join();

    int resetsWithData = 0;
    for (auto& buffer : ring) resetsWithData += buffer.resetsWithData;
    EXPECT_EQ(resetsWithData, 0);
    EXPECT_EQ(lostOrRepeated, 0u);
    EXPECT_EQ(played, kCycles);
}

}  // namespace
