// The blocks of a buffer as the synthesizer sink sees them: preparing and
// unpreparing for a sink, in-use while the sink holds a block, the wait for
// it to come back, and quarantine of a block that does not.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "midi/Sources/buffers/buffer_readback.h"
#include "midi/Sources/buffers/data_buffer.h"
#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "midi/Sources/midi_errors.h"
#include "midi/Sources/platform/loopback_backend.h"
#include "midi/tests/midi_buffers/buffers_fixture.h"

using buffers_test::Event;
using buffers_test::kPortBytes;
using namespace std::chrono_literals;
using ::testing::EndsWith;
using ::testing::HasSubstr;

namespace {

// A loopback synthesizer sink.
struct Sink {
    // The sink is opened from the loopback, so the loopback has to be declared first. Members are
    // built in this order and destroyed in reverse, so the sink goes before this reference to the
    // loopback does.
    std::shared_ptr<midi_platform::LoopbackBackend> loopback = midi_platform::LoopbackBackend::Create();
    std::unique_ptr<midi_platform::SynthSink> sink = loopback->OpenSynth();
};

// Plays a block as the synthesizer does: in use, then sent.
void Play(DataBuffer& block, midi_platform::SynthSink& sink) {
    // The block is marked before it is sent because the loopback can call OnBlockDone from within
    // Send. Marked afterwards, a block that had already come back would stay in use and the next
    // wait on it would time out.
    block.SetInUse();
    ASSERT_EQ(sink.Send(block.GetMidiHeader(), &DataBuffer::OnBlockDone), 0);
}

TEST(DataBuffer, ASecondSetInUseThrowsWithTheBlocksName) {
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    DataBuffer& block = buffer.GetDataBuffer(1);
    // The block's name is built from the buffer's name and the port index, and error texts carry
    // it, so a message tells which port of which buffer went wrong.
    EXPECT_EQ(block.GetBufferName(), "Main Buffer 0 data buffer 1");
    block.SetInUse();
    try {
        block.SetInUse();
        FAIL() << "no error";
    } catch (const MidiImplementationError& e) {
        EXPECT_STREQ(e.what(), "Main Buffer 0 data buffer 1 in use");
    }
    // The refused call leaves the flag as the first call set it: the block still belongs to the
    // sink until the done signal arrives.
    EXPECT_TRUE(block.GetInUse());
    block.SignalMidiStreamOutDone();
    EXPECT_FALSE(block.GetInUse());
    // After the done signal the block can be claimed again, so the throw above depends on the
    // state and not on a block being used once.
    EXPECT_NO_THROW(block.SetInUse());
}

TEST(DataBuffer, WaitForStreamOutDoneIsImmediateWhenNotInUseAndFalseOnTimeOut) {
    midi_test::Watchdog watchdog(15s, "WaitForStreamOutDone");
    DataBuffer block(kPortBytes, 0, "Main Buffer 0");
    EXPECT_TRUE(block.WaitForMidiStreamOutDone(30));

    block.SetInUse();
    const auto start = std::chrono::steady_clock::now();
    // Nobody signals here, so the wait has to run out. Only a lower limit on the time is checked,
    // as a busy machine may wake the thread late.
    EXPECT_FALSE(block.WaitForMidiStreamOutDone(50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
    // A time-out does not take the block back. It stays in use, which is why a caller has to
    // quarantine it instead of refilling it.
    EXPECT_TRUE(block.GetInUse());
}

TEST(DataBuffer, WaitForStreamOutDoneReturnsWhenTheSinkGivesTheBlockBack) {
    midi_test::Watchdog watchdog(15s, "WaitForStreamOutDoneReturnsWhenTheSinkGivesTheBlockBack");
    DataBuffer block(kPortBytes, 0, "Main Buffer 0");
    block.SetInUse();
    std::thread device([&] {
        // The pause makes it likely that the main thread is already waiting when the block is
        // returned. The expected result is the same if the return comes first.
        std::this_thread::sleep_for(20ms);
        DataBuffer::OnBlockDone(block.GetMidiHeader());
    });
    // The limit of 20 s is longer than the watchdog's 15 s, so a return that is never noticed
    // meets the watchdog before the wait can run out.
    EXPECT_TRUE(block.WaitForMidiStreamOutDone(20s));
    device.join();
}

TEST(DataBuffer, PlayedThroughTheSinkTheRecordsArriveAndTheBlockComesBack) {
    Sink s;
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    buffer.PrepareHeaders(*s.sink);
    buffer.AddEventToBuffer(1, Event(0x93, 64, 80));
    buffer.AddEventToBuffer(1, Event(0xB3, 7, 90));

    DataBuffer& block = buffer.GetDataBuffer(1);
    EXPECT_TRUE(block.GetHeaderIsPrepared());
    EXPECT_EQ(block.GetPreparedOutputHandle(), s.sink->Handle());
    // OnBlockDone is static and receives only the header, so owner is its way back to the block
    // whose in-use flag it must clear.
    EXPECT_EQ(block.GetMidiHeader().owner, &block);
    // The header counts records, not bytes: two events give 2, although they take 24 bytes.
    EXPECT_EQ(block.GetMidiHeader().count, 2u);
    Play(block, *s.sink);
    // A wait of zero is enough because the loopback, unless told to hold sends, has given the
    // block back by the time Send returns.
    EXPECT_TRUE(block.WaitForMidiStreamOutDone(0ms));

    const auto sent = s.loopback->SentBlocks();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].port, 1);
    ASSERT_EQ(sent[0].records.size(), 2u);
    // Status is the lowest byte, then data1, then data2: 0x93, 64 = 0x40 and 80 = 0x50 give
    // 0x00504093.
    EXPECT_EQ(sent[0].records[0].event, 0x00504093u);
    EXPECT_EQ(sent[0].records[1].event, 0x005A07B3u);
}

TEST(DataBuffer, AFailedPrepareRaisesWithTheCodesTextAndLeavesTheBlockUnprepared) {
    Sink s;
    s.loopback->FailPrepare(64);
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    try {
        buffer.PrepareHeaders(*s.sink);
        FAIL() << "no error";
    } catch (const MidiImplementationError& e) {
        // Only the end of the text is compared in full, since what comes before it includes a
        // source line number that changes with edits.
        EXPECT_THAT(e.what(), EndsWith(" calling midiOutPrepareHeader caused error 64, "
                                       "MIDIERR_UNPREPARED header not prepared."));
        EXPECT_THAT(e.what(), HasSubstr(" line "));
    }
    // Both ports are checked: a failure while preparing the headers must leave neither block
    // marked as prepared, nor holding the handle of a sink that refused it.
    for (unsigned char port = 0; port < 2; ++port) {
        EXPECT_FALSE(buffer.GetDataBuffer(port).GetHeaderIsPrepared());
        EXPECT_EQ(buffer.GetDataBuffer(port).GetPreparedOutputHandle(), 0u);
    }
}

TEST(DataBuffer, AFailedUnprepareRaisesAndLeavesTheBlockPrepared) {
    Sink s;
    Sink other;
    DataBuffer block(kPortBytes, 0, "Main Buffer 0");
    block.PrepareHeader(*s.sink);
    // The other sink never prepared the block and refuses it.
    EXPECT_THROW(
        {
            try {
                block.UnprepareHeader(*other.sink);
            } catch (const MidiImplementationError& e) {
                // The error number is left open here, as the test only needs the name of the
                // failing call. The exception is thrown again so that the surrounding EXPECT_THROW
                // still sees it.
                EXPECT_THAT(e.what(), HasSubstr(" calling midiOutUnprepareHeader caused error "));
                throw;
            }
        },
        MidiImplementationError);
    // The flag and the handle change only after the sink has accepted the call, so the block can
    // still be unprepared with the sink that prepared it, as happens below.
    EXPECT_TRUE(block.GetHeaderIsPrepared());
    EXPECT_EQ(block.GetPreparedOutputHandle(), s.sink->Handle());

    block.UnprepareHeader(*s.sink);
    EXPECT_FALSE(block.GetHeaderIsPrepared());
    EXPECT_EQ(block.GetPreparedOutputHandle(), 0u);
}

struct QuarantineCase {
    unsigned char port;
};

class Quarantine : public ::testing::TestWithParam<QuarantineCase> {};

TEST_P(Quarantine, SetsTheBlockAsideAndPutsAFreshPreparedOneInItsPlace) {
    const QuarantineCase c = GetParam();
    Sink s;
    MidiBufferWin32 buffer(2, 600, "Main Buffer 0");
    buffer.PrepareHeaders(*s.sink);
    buffer.AddEventToBuffer(c.port, Event(0x90, 60, 1));
    // The address stays valid after the quarantine because the buffer keeps the old block instead
    // of freeing it. The name comparison at the end reads through this pointer.
    const DataBuffer* old = &buffer.GetDataBuffer(c.port);

    buffer.QuarantineDataBuffer(c.port, *s.sink);
    EXPECT_TRUE(buffer.GetHasQuarantinedDataBuffers());
    EXPECT_EQ(buffer.GetQuarantinedDataBufferCount(), 1u);
    const DataBuffer& fresh = buffer.GetDataBuffer(c.port);
    EXPECT_NE(&fresh, old);
    EXPECT_TRUE(fresh.GetHeaderIsPrepared());
    EXPECT_EQ(fresh.GetPreparedOutputHandle(), s.sink->Handle());
    // The replacement takes the size of the block it replaces, here 600 bytes or 50 records, but
    // none of its events.
    EXPECT_EQ(fresh.GetSizeBytes(), 600);
    EXPECT_EQ(fresh.GetEventCount(), 0);
    EXPECT_EQ(fresh.GetBufferName(), old->GetBufferName());
}

INSTANTIATE_TEST_SUITE_P(Ports, Quarantine, ::testing::Values(QuarantineCase{1}, QuarantineCase{0}));

TEST(DataBuffer, QuarantineOfAMissingPortThrowsAndChangesNothing) {
    Sink s;
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    // Port 2 is the first index that a buffer of two ports lacks. The range check comes before
    // anything is set aside, so the count stays 0.
    EXPECT_THROW(buffer.QuarantineDataBuffer(2, *s.sink), std::out_of_range);
    EXPECT_EQ(buffer.GetQuarantinedDataBufferCount(), 0u);
}

TEST(DataBuffer, QuarantineWhoseFreshBlockCannotBePreparedLeavesThePortAsItWas) {
    Sink s;
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    buffer.PrepareHeaders(*s.sink);
    const DataBuffer* old = &buffer.GetDataBuffer(1);
    // The failure is armed only after PrepareHeaders, so the port's first block is prepared and
    // just the replacement is refused.
    s.loopback->FailPrepare(67);
    EXPECT_THROW(buffer.QuarantineDataBuffer(1, *s.sink), MidiImplementationError);
    EXPECT_EQ(buffer.GetQuarantinedDataBufferCount(), 0u);
    // The same address shows that the fresh block is prepared before the swap. Swapping first
    // would leave the port with an unprepared block after the throw.
    EXPECT_EQ(&buffer.GetDataBuffer(1), old);
}

// A device that answers late: the block is quarantined while the sink holds
// it and freed by the clean-up once it has come back.
TEST(DataBuffer, CleanUpFreesOnlyQuarantinedBlocksTheSinkHasGivenBack) {
    Sink s;
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    buffer.PrepareHeaders(*s.sink);
    buffer.AddEventToBuffer(1, Event(0x90, 60, 1));
    // With sends held, Send still succeeds but OnBlockDone is not called, so the block stays in
    // use and the wait below times out.
    s.loopback->HoldSends(true);
    Play(buffer.GetDataBuffer(1), *s.sink);
    EXPECT_FALSE(buffer.GetDataBuffer(1).WaitForMidiStreamOutDone(20ms));
    buffer.QuarantineDataBuffer(1, *s.sink);

    // The clean-up may not free a block the sink still holds, because the sink will later reach it
    // through its header. It stays counted.
    buffer.CleanUpQuarantinedDataBuffers(*s.sink);
    EXPECT_EQ(buffer.GetQuarantinedDataBufferCount(), 1u);

    // Playing goes on with the fresh block.
    buffer.AddEventToBuffer(1, Event(0x90, 62, 1));
    s.loopback->HoldSends(false);
    Play(buffer.GetDataBuffer(1), *s.sink);
    EXPECT_TRUE(buffer.GetDataBuffer(1).WaitForMidiStreamOutDone(0ms));

    // Giving the old block back clears its in-use flag, and only then does the second clean-up
    // free it.
    s.loopback->ReleaseHeldSends();
    buffer.CleanUpQuarantinedDataBuffers(*s.sink);
    EXPECT_FALSE(buffer.GetHasQuarantinedDataBuffers());
    // The port's own block is still prepared; the freed one no longer is.
    buffer.UnprepareHeaders(*s.sink);
}

TEST(DataBuffer, AMovedBlockKeepsItsRecordsAndTheSinkReachesTheNewObject) {
    DataBuffer first(120, 3, "oneShotBuffer");
    first.AddVoiceEvent(Event(0x90, 60, 100));
    // The address of the records is kept to show that a move takes over the storage rather than
    // copying it.
    const auto* records = first.GetRecords();

    DataBuffer moved(std::move(first));
    EXPECT_EQ(moved.GetRecords(), records);
    // The header has to point at the new object after a move. With the old owner, the done signal
    // would go to the moved-from block and this one would stay in use.
    EXPECT_EQ(moved.GetMidiHeader().owner, &moved);
    EXPECT_EQ(moved.GetMessages(), (std::vector<MIDIMessage>{{0x90, 60, 100}}));
    EXPECT_EQ(moved.GetBufferName(), "oneShotBuffer data buffer 3");

    DataBuffer assigned(12, 0, "other");
    assigned = std::move(moved);
    EXPECT_EQ(assigned.GetMidiHeader().owner, &assigned);
    // The target was made for 12 bytes, one record, and takes over the capacity of its source: 120
    // / 12 = 10.
    EXPECT_EQ(assigned.GetCapacity(), 10);
    assigned.SetInUse();
    DataBuffer::OnBlockDone(assigned.GetMidiHeader());
    EXPECT_FALSE(assigned.GetInUse());
}

}  // namespace
