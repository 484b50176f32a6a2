// The loopback backend that every other MIDI test stands on: delivery on its
// own thread, the guarantee of Close, fault modes and the recording sink.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "midi/Sources/midi_message.h"
#include "midi/Sources/platform/clock.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "tests/support/midi/midi_test_support.h"

namespace {

using midi_platform::Block;
using midi_platform::LoopbackBackend;
using midi_platform::ShortEvent;
using midi_test::Latch;

// The callback runs on the backend's delivery thread while the test reads from its own, so both
// vectors are filled under the mutex and stay in step: threads[i] delivered messages[i].
// Callback() captures this, so the inbox has to outlive any delivery that can still call it.
struct Inbox {
    std::mutex mutex;
    std::vector<MIDIMessage> messages;
    std::vector<std::thread::id> threads;
    midi_platform::ShortMessageCallback Callback() {
        return [this](std::uint8_t s, std::uint8_t d1, std::uint8_t d2) {
            std::lock_guard lock(mutex);
            messages.push_back({s, d1, d2});
            threads.push_back(std::this_thread::get_id());
        };
    }
    std::vector<MIDIMessage> Messages() {
        std::lock_guard lock(mutex);
        return messages;
    }
};

TEST(Loopback, DeliversOnlyTheOpenedStartedDeviceOnItsOwnThread) {
    auto loop = LoopbackBackend::Create();
    loop->SetInputDevices({"Keyboard", "Pads"});
    ASSERT_EQ(loop->InputCount(), 2u);
    EXPECT_EQ(loop->InputName(1), "Pads");
    // With two devices, index 2 is the first one past the end; it gives an empty optional, not an
    // exception.
    EXPECT_EQ(loop->InputName(2), std::nullopt);
    EXPECT_EQ(loop->InputUniqueId(1), 0);

    Inbox inbox;
    auto input = loop->OpenInput(0, inbox.Callback());
    loop->Inject(0, {0x90, 0x3C, 0x64});  // not started yet
    // Waiting before Start matters: otherwise the note could still be queued when the input
    // starts, and the test could not tell whether an unstarted input drops it.
    loop->WaitUntilDelivered();
    input->Start();
    loop->Inject(1, {0x90, 0x01, 0x01});  // another device
    loop->InjectForeign({0x90, 0x02, 0x02});
    // A control change needs two data bytes. This injection ends after the first, so no message
    // may come out until the next one supplies 0x64.
    loop->Inject(0, {0xB0, 0x07});
    loop->Inject(0, {0x64});  // completes the control change
    loop->WaitUntilDelivered();
    // Reset stops delivery while the connection still exists, so the note injected next must not
    // arrive.
    input->Reset();
    loop->Inject(0, {0x90, 0x3C, 0x64});
    loop->WaitUntilDelivered();

    // Of the six injections, just the two halves sent to device 0 between Start and Reset may
    // arrive, joined into one message.
    EXPECT_EQ(inbox.Messages(), (std::vector<MIDIMessage>{{0xB0, 0x07, 0x64}}));
    EXPECT_EQ(inbox.threads.at(0), loop->DeliveryThreadId());
}

TEST(Loopback, CloseWaitsForACallbackInProgressAndEndsDelivery) {
    auto loop = LoopbackBackend::Create();
    loop->SetInputDevices({"Keyboard"});
    // entered tells the test that the callback is running, and release keeps it there until the
    // test lets go. Both are captured by reference, so they are declared before the connection.
    Latch entered;
    Latch release;
    std::atomic<int> calls = 0;
    auto input = loop->OpenInput(0, [&](std::uint8_t, std::uint8_t, std::uint8_t) {
        ++calls;
        entered.Set();
        release.Wait();
    });
    input->Start();
    loop->Inject(0, {0x90, 0x3C, 0x64});
    // Close must not be called before the callback is inside, or there would be no call in
    // progress for it to wait for.
    ASSERT_TRUE(entered.Wait());

    // Close is expected to block until the callback returns, and this thread is the one that sets
    // release. Calling it here directly would deadlock, so it gets a thread of its own.
    auto closed = std::async(std::launch::async, [&] { input->Close(); });
    // Still being blocked after 100 ms is the evidence that Close waits; the check has to come
    // before release is set.
    EXPECT_EQ(closed.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    release.Set();
    closed.get();
    EXPECT_EQ(loop->OpenInputCount(), 0u);

    loop->Inject(0, {0x90, 0x3C, 0x64});
    loop->WaitUntilDelivered();
    EXPECT_EQ(calls, 1);
}

TEST(Loopback, ACallbackMayCloseItsOwnConnection) {
    auto loop = LoopbackBackend::Create();
    loop->SetInputDevices({"Keyboard"});
    // Declared ahead of the callback, which captures it by reference. The pointer is assigned when
    // OpenInput returns, and no message is injected before that, so the callback finds it set.
    std::unique_ptr<midi_platform::InputConnection> input;
    std::atomic<int> calls = 0;
    input = loop->OpenInput(0, [&](std::uint8_t, std::uint8_t, std::uint8_t) {
        ++calls;
        input->Close();
    });
    input->Start();
    // If Close waited for the callback it is called from, it would wait for ever; the watchdog is
    // there for that hang.
    midi_test::Watchdog watchdog(std::chrono::seconds(20), "closing from the callback");
    // Three one-byte messages arrive in a single injection. The first one closes the connection,
    // so the other two must be dropped although they were already injected: calls stays at 1.
    loop->Inject(0, {0xF8, 0xF8, 0xF8});
    loop->WaitUntilDelivered();
    EXPECT_EQ(calls, 1);
}

// openCode and startCode go to the backend's fault switches, where 0 leaves that step working;
// expectedCode is what the thrown error must carry.
struct FaultCase {
    const char* label;
    int openCode;
    int startCode;
    unsigned device;
    int expectedCode;
};

TEST(Loopback, OpenAndStartFailWithTheGivenCode) {
    const FaultCase cases[] = {
        {"open fails", EBUSY, 0, 0, EBUSY},
        {"start fails", 0, EACCES, 0, EACCES},
        {"no such device", 0, 0, 4, ENODEV},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto loop = LoopbackBackend::Create();
        loop->SetInputDevices({"Keyboard"});
        loop->FailOpenInput(c.openCode);
        loop->FailStartInput(c.startCode);
        try {
            // Either call may throw, so both stand in one try block, and the failure below is
            // reached when neither did. Device 4 has no fault set: it fails because the list holds
            // one device.
            auto input = loop->OpenInput(c.device, [](std::uint8_t, std::uint8_t, std::uint8_t) {});
            input->Start();
            ADD_FAILURE() << "no error";
        } catch (const midi_platform::Error& e) {
            EXPECT_EQ(e.code(), c.expectedCode);
            EXPECT_EQ(e.text(), loop->ErrorText(c.expectedCode));
            EXPECT_FALSE(e.text().empty());
        }
    }
}

TEST(Loopback, SinkRecordsPlayedRecordsAndGainsAtTheClocksTime) {
    auto clock = std::make_shared<midi_platform::ManualClock>(1000);
    // The clock is shared by the whole process, so the previous one is kept and put back at the
    // end for later tests.
    auto previous = midi_platform::SetClock(clock);
    auto loop = LoopbackBackend::Create();
    auto sink = loop->OpenSynth();

    // A word holds the status in its lowest byte, then the two data bytes: 0x643C90 is 0x90 0x3C
    // 0x64. The second record has 0x42 in its top byte, which marks a callback and not a message.
    const ShortEvent records[] = {{0, 0, 0x643C90}, {0, 0, 0x42000000}, {0, 0, 0x7BB0}};
    Block block{records, 3, 1, nullptr};
    EXPECT_NE(sink->Send(block, nullptr), 0) << "an unprepared block is refused";
    ASSERT_EQ(sink->Prepare(block), 0);
    clock->Advance(500);
    std::vector<const void*> done;
    EXPECT_EQ(sink->Send(block, [&](const Block& b) { done.push_back(b.records); }), 0);
    sink->SetGain(1.5f);
    sink->SetGain(0.25f);

    const auto sent = loop->SentBlocks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].port, 1);
    // The clock started at 1000 and was advanced by 500 before the send. The refused send left no
    // entry, as the size of 1 shows.
    EXPECT_EQ(sent[0].ns, 1500);
    ASSERT_EQ(sent[0].records.size(), 2u) << "the callback record is not played";
    EXPECT_EQ(sent[0].records[1].event, 0x7BB0u);
    EXPECT_EQ(done, std::vector<const void*>{records});
    const auto gains = loop->GainChanges();
    ASSERT_EQ(gains.size(), 2u);
    // A gain of 1.5 is recorded as 1.0, so values above full level are clamped; 0.25 passes
    // unchanged.
    EXPECT_EQ(gains[0].gain, 1.0f);
    EXPECT_EQ(gains[1].gain, 0.25f);
    EXPECT_EQ(gains[1].ns, 1500);
    midi_platform::SetClock(previous);
}

TEST(Loopback, HeldBlocksComeBackOnStopOrRelease) {
    auto loop = LoopbackBackend::Create();
    auto sink = loop->OpenSynth();
    const ShortEvent records[] = {{0, 0, 0x643C90}};
    Block block{records, 1, 0, nullptr};
    ASSERT_EQ(sink->Prepare(block), 0);
    loop->HoldSends(true);
    int done = 0;
    sink->Send(block, [&](const Block&) { ++done; });
    sink->Send(block, [&](const Block&) { ++done; });
    // While sends are held, their completion callbacks are held too.
    EXPECT_EQ(done, 0);
    EXPECT_EQ(loop->HeldSendCount(), 2u);
    sink->Stop();
    // Stop completes both held blocks before it returns, as the count is read straight afterwards.
    EXPECT_EQ(done, 2);
    // Stop did not switch holding off, so this third block is held again until ReleaseHeldSends
    // completes it.
    sink->Send(block, [&](const Block&) { ++done; });
    loop->ReleaseHeldSends();
    EXPECT_EQ(done, 3);
    EXPECT_EQ(loop->HeldSendCount(), 0u);
}

TEST(Loopback, SinkAndPriorityFaults) {
    auto loop = LoopbackBackend::Create();
    // The priority function is a free function without a backend argument; installing the loopback
    // is what makes it answer with the result set here.
    midi_platform::ScopedBackend installed(loop);
    EXPECT_EQ(midi_platform::SetCurrentThreadPriorityHighest(), 0);
    loop->SetPriorityResult(EPERM);
    EXPECT_EQ(midi_platform::SetCurrentThreadPriorityHighest(), EPERM);

    auto sink = loop->OpenSynth();
    const ShortEvent records[] = {{0, 0, 0x643C90}};
    loop->FailPrepare(EIO);
    EXPECT_EQ(sink->Prepare(Block{records, 1, 0, nullptr}), EIO);
    // The fault applies to later opens; the sink opened above already exists.
    loop->FailOpenSynth(ENODEV);
    EXPECT_THROW(loop->OpenSynth(), midi_platform::Error);
}

TEST(PlatformBackend, TheDefaultBackendAlwaysExists) {
    midi_platform::ScopedBackend none(nullptr);
    const auto backend = midi_platform::GetBackend();
    ASSERT_NE(backend, nullptr);
    // Asking twice must give the same object, not a fresh default backend per call.
    EXPECT_EQ(midi_platform::GetBackend(), backend);
    // Listing works whatever the machine has.
    const unsigned count = backend->InputCount();
    for (unsigned i = 0; i < count; ++i) EXPECT_TRUE(backend->InputName(i).has_value());
}

}  // namespace
