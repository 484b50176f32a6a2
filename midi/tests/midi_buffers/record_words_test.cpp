// What a filled buffer holds, read back from each port's raw bytes: the
// record layout, the channel rule of the ports after the first, the capacity
// of a port, the silencing fills, and what is dropped instead of stored.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "midi/Sources/buffers/buffer_readback.h"
#include "midi/Sources/buffers/create_midi_buffer.h"
#include "midi/Sources/buffers/silencing.h"
#include "midi/tests/midi_buffers/buffers_fixture.h"

using buffers_test::Event;
using buffers_test::kPortBytes;
using buffers_test::Words;

namespace {

// One event on one port and the 32-bit word it must become. The channel in the low half of the
// status has to survive on every port.
struct WordCase {
    const char* name;
    unsigned char port;
    std::uint8_t status, data1, data2;
    std::uint32_t word;
};

class RecordWord : public ::testing::TestWithParam<WordCase> {};

TEST_P(RecordWord, IsStatusData1Data2LittleEndianWithTheChannelRule) {
    const WordCase& c = GetParam();
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(4, kPortBytes, "Main Buffer 0"));
    // The event carries a fourth value, 480, yet the first two fields of its record are expected
    // to be 0: the position is not written into the block.
    ASSERT_TRUE(buffer->AddEventToBuffer(c.port, Event(c.status, c.data1, c.data2, 480)));

    const auto records = buffers_test::RawRecords(*buffer, c.port);
    ASSERT_EQ(records.size(), 1u);
    // Status is the lowest byte, data1 the next and data2 the third, so 0xB3, 0x07, 0x64 read as
    // 0x006407B3.
    EXPECT_EQ(records[0], (buffers_test::RawRecord{0, 0, c.word}));
    // An event may reach only the port it was added to, so the others are checked for copies.
    for (unsigned char other = 0; other < 4; ++other) {
        if (other != c.port) {
            EXPECT_EQ(buffer->GetPortEventCount(other), 0) << "port " << int{other};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ports, RecordWord,
    ::testing::Values(WordCase{"Port0KeepsItsChannel", 0, 0xB3, 0x07, 0x64, 0x006407B3},
                      WordCase{"Port2KeepsItsChannel", 2, 0xB3, 0x07, 0x64, 0x006407B3},
                      WordCase{"ProgramChangeOnPort1", 1, 0xC2, 0x05, 0x00, 0x000005C2},
                      WordCase{"NoteOnChannel15StaysOnPort3", 3, 0x9F, 0x3C, 0x40, 0x00403C9F},
                      WordCase{"PitchBendOnPort0", 0, 0xE5, 0x00, 0x40, 0x004000E5},
                      WordCase{"NoteOffOnPort1", 1, 0x80, 0x3C, 0x00, 0x00003C80}),
    [](const auto& info) { return std::string(info.param.name); });

// Every port has 16 channels of its own: the silencing covers each.
TEST(RecordWords, AddAllNotesOffLeaves32RecordsOnEveryPort) {
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(2, kPortBytes, "allNotesOffBuffer"));
    AddAllNotesOff(*buffer);

    std::vector<std::uint32_t> expected;
    for (std::uint32_t channel = 0; channel < 16; ++channel) {
        // Controller 0x7B, all notes off, comes before 0x79, reset all controllers, on each
        // channel. The status is 0xB0 plus the channel and the value byte is 0. Sixteen channels
        // with two records each make 32.
        expected.push_back(0x7BB0 | channel);
        expected.push_back(0x79B0 | channel);
    }
    // The literal ends guard the formula of the loop itself: the last word is 0x79B0 with channel
    // 15, that is 0x79BF.
    EXPECT_EQ(expected.front(), 0x7BB0u);
    EXPECT_EQ(expected.back(), 0x79BFu);
    for (unsigned char port : {0, 1}) EXPECT_EQ(Words(*buffer, port), expected) << "port " << int{port};
}

TEST(RecordWords, AddAllCCsOffLeaves16ResetsOnEveryPort) {
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(2, kPortBytes, "allCCsOffBuffer"));
    AddAllCCsOff(*buffer);

    std::vector<std::uint32_t> expected;
    // This fill leaves out the all-notes-off records, so held notes get no such message from it.
    for (std::uint32_t channel = 0; channel < 16; ++channel) expected.push_back(0x79B0 | channel);
    for (unsigned char port : {0, 1}) EXPECT_EQ(Words(*buffer, port), expected) << "port " << int{port};
}

TEST(RecordWords, ReadBackGivesTriplesPerPortInOrder) {
    std::unique_ptr<MidiBuffer> buffer(CreateMidiBuffer(2, kPortBytes, "Main Buffer 1"));
    // The ports are filled alternately, to show that each keeps its own order whatever goes to the
    // other in between.
    buffer->AddEventToBuffer(0, Event(0x91, 60, 100));
    buffer->AddEventToBuffer(1, Event(0x92, 62, 90));
    buffer->AddEventToBuffer(0, Event(0x81, 60, 0));
    // The callback record is added to port 0 only. The cast is to a reference, so a factory that
    // returned another type would throw here instead of giving null.
    ASSERT_TRUE(dynamic_cast<MidiBufferWin32&>(*buffer).AddPositionCallback());

    // The readback returns voice messages only and skips the callback record, which is still
    // present in the raw words below.
    EXPECT_EQ(ReadPortMessages(*buffer, 0), (std::vector<MIDIMessage>{{0x91, 60, 100}, {0x81, 60, 0}}));
    EXPECT_EQ(ReadPortMessages(*buffer, 1), (std::vector<MIDIMessage>{{0x92, 62, 90}}));
    // Reading a port the buffer does not have gives an empty list, not an exception.
    EXPECT_TRUE(ReadPortMessages(*buffer, 2).empty());
    // The callback record is there in the raw data, after the voice messages.
    EXPECT_EQ(Words(*buffer, 0), (std::vector<std::uint32_t>{0x00643C91, 0x00003C81, 0x42000000}));
}

TEST(RecordWords, ProgramChangeOnPort1IsStoredAndRememberedOnItsOwnChannel) {
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    buffer.AddEventToBuffer(1, Event(0xC2, 0x05));

    EXPECT_EQ(ReadPortMessages(buffer, 1), (std::vector<MIDIMessage>{{0xC2, 0x05, 0x00}}));
    // The map's key has the port in its high byte and the channel in its low byte: port 1 with
    // channel 2 is 0x0102. The same channel on two ports therefore keeps two programs.
    EXPECT_EQ(buffer.GetCurrentProgramChanges(), (MidiBuffer::ProgramChangeMap{{0x0102, 0x05}}));
}

struct CapacityCase {
    unsigned short bytes;
    unsigned short records;
};

class PortCapacity : public ::testing::TestWithParam<CapacityCase> {};

// A record takes 12 bytes and a remainder is left unused: 65535 / 12 gives 5461, 24 gives 2, 23
// gives 1, and 11 gives a port that is full from the start.
TEST_P(PortCapacity, TakesBytesOver12RecordsThenRefusesWithoutStoring) {
    const CapacityCase c = GetParam();
    MidiBufferWin32 buffer(2, c.bytes, "Main Buffer 0");
    for (unsigned i = 0; i < c.records; ++i) {
        ASSERT_FALSE(buffer.GetBufferIsFull(1));
        ASSERT_TRUE(buffer.AddEventToBuffer(1, Event(0x90, static_cast<std::uint8_t>(i % 128), 1))) << i;
    }
    EXPECT_TRUE(buffer.GetBufferIsFull(1));
    // A full port answers false and keeps what it has. The values 99, 99 differ from the velocity
    // 1 of the accepted events, so a wrong overwrite would show.
    EXPECT_FALSE(buffer.AddEventToBuffer(1, Event(0x90, 99, 99)));
    EXPECT_EQ(buffer.GetPortEventCount(1), c.records);
    // The last record is the last accepted event, not the refused one.
    if (c.records > 0) {
        // The last accepted event had index records - 1. For 5461 that is 5460 % 128 = 84 = 0x54,
        // so the word is 0x00015490. A port without records has no last word to read, hence the
        // condition.
        EXPECT_EQ(Words(buffer, 1).back(), 0x00010090u | ((c.records - 1u) % 128) << 8);
    }
    // The other port has its own room.
    EXPECT_EQ(buffer.GetBufferIsFull(0), c.records == 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, PortCapacity,
                         ::testing::Values(CapacityCase{65535, 5461}, CapacityCase{24, 2}, CapacityCase{23, 1},
                                           CapacityCase{11, 0}));

TEST(RecordWords, PositionCallbackOnAFullPort0WritesNothing) {
    // Room for two records: the callback takes one and the note the other, so the second callback
    // finds no space. It takes its place in the order of adding, like an event.
    MidiBufferWin32 buffer(1, 24, "Main Buffer 0");
    ASSERT_TRUE(buffer.AddPositionCallback());
    ASSERT_TRUE(buffer.AddEventToBuffer(0, Event(0x90, 60, 1)));
    EXPECT_FALSE(buffer.AddPositionCallback());
    EXPECT_EQ(Words(buffer, 0), (std::vector<std::uint32_t>{0x42000000, 0x00013C90}));
}

TEST(RecordWords, ResetEmptiesEveryPortAndTheNextFillStartsAtRecord0) {
    MidiBufferWin32 buffer(3, kPortBytes, "Main Buffer 2");
    for (unsigned char port = 0; port < 3; ++port) buffer.AddEventToBuffer(port, Event(0x90, 60, 1));
    buffer.Reset();
    for (unsigned char port = 0; port < 3; ++port) EXPECT_EQ(buffer.GetPortEventCount(port), 0);

    buffer.AddEventToBuffer(2, Event(0xB0, 7, 100));
    // A single word shows that writing starts again at the beginning and that nothing of the
    // earlier fill is counted.
    EXPECT_EQ(Words(buffer, 2), (std::vector<std::uint32_t>{0x006407B0}));
}

TEST(RecordWords, SetTickIndexAlsoTicksPort0sBlock) {
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    buffer.SetTickIndex(960);
    EXPECT_EQ(buffer.GetTickIndex(), 960u);
    EXPECT_EQ(buffer.GetDataBuffer(0).GetTickIndex(), 960u);
    // Only the first port's block carries the tick. The other blocks keep 0, so the position has
    // to be read from port 0 or from the buffer.
    EXPECT_EQ(buffer.GetDataBuffer(1).GetTickIndex(), 0u);
}

// Show data is downloaded: a damaged event must not put data bytes of 0x80 and
// above on the wire, where a receiver reads them as status bytes.
struct InvalidCase {
    const char* name;
    std::uint8_t status, data1, data2;
    const char* log;
};

class InvalidEvent : public ::testing::TestWithParam<InvalidCase> {};

TEST_P(InvalidEvent, IsLoggedAsNumbersAndNotWrittenWhileTheFillGoesOn) {
    const InvalidCase& c = GetParam();
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    midi_test::ConsoleCapture console;

    // A dropped event still returns true, because false tells the caller that the port is full.
    // Returning false here would end a fill over one bad event.
    EXPECT_TRUE(buffer.AddEventToBuffer(1, Event(c.status, c.data1, c.data2)));
    EXPECT_EQ(buffer.GetPortEventCount(1), 0);
    // The check comes before the program is remembered, so the invalid program 0x85 leaves no
    // entry that could be restored later.
    EXPECT_TRUE(buffer.GetCurrentProgramChanges().empty());
    EXPECT_EQ(console.Out(), std::string("Attempting to add invalid voice event:") + c.log + "\n");

    // The next valid event is stored as the first record.
    EXPECT_TRUE(buffer.AddEventToBuffer(1, Event(0x90, 60, 1)));
    EXPECT_EQ(Words(buffer, 1), (std::vector<std::uint32_t>{0x00013C90}));
}

// The logged status has no channel: 0xC2 is reported as 192, which is 0xC0. The data bytes are
// logged as they came, 0x85 as 133. Printed as numbers, they cannot put control characters on the
// console.
INSTANTIATE_TEST_SUITE_P(
    Events, InvalidEvent,
    ::testing::Values(InvalidCase{"VelocityAbove127", 0x90, 60, 0x80, "\n  status = 144\n  data1 = 60\n  data2 = 128"},
                      InvalidCase{"ProgramAbove127", 0xC2, 0x85, 0, "\n  status = 192\n  data1 = 133\n  data2 = 0"},
                      InvalidCase{"SystemMessage", 0xF0, 1, 2, "\n  status = 240\n  data1 = 1\n  data2 = 2"},
                      InvalidCase{"DataByteAsStatus", 0x40, 10, 10, "\n  status = 64\n  data1 = 10\n  data2 = 10"}),
    [](const auto& info) { return std::string(info.param.name); });

// A track id of the show can name a port the buffer does not have.
TEST(RecordWords, PortsBeyondTheCountDropEventsWithOneWarningAndNeverIndexOutOfRange) {
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 3");
    midi_test::ConsoleCapture console;

    // The first index past the end, one in the middle and the largest that an unsigned char can
    // hold.
    for (unsigned char port : {2, 5, 255}) {
        EXPECT_FALSE(buffer.GetBufferIsFull(port));
        // A missing port counts as not full and as having accepted the event, so a filler carries
        // on with its other tracks.
        EXPECT_TRUE(buffer.AddEventToBuffer(port, Event(0x90, 60, 1)));
        EXPECT_TRUE(buffer.AddEventToBuffer(port, Event(0xC0, 3)));
        EXPECT_EQ(buffer.GetPortEventCount(port), 0);
        EXPECT_TRUE(ReadPortMessages(buffer, port).empty());
    }
    // Six events were dropped, yet the warning appears once per buffer and not per event. The
    // count of line ends shows that nothing else was printed.
    EXPECT_EQ(midi_test::CountOf(console.Out(), "WARNING: "), 1u);
    EXPECT_EQ(midi_test::CountOf(console.Out(), "\n"), 1u);
    EXPECT_NE(console.Out().find("Main Buffer 3"), std::string::npos);
    EXPECT_TRUE(buffer.GetCurrentProgramChanges().empty());
    // The dropped events must not have landed on an existing port instead.
    EXPECT_EQ(buffer.GetPortEventCount(0) + buffer.GetPortEventCount(1), 0);

    // Asking for the block itself is stricter than adding an event: there is nothing to return for
    // a missing port, so it throws.
    EXPECT_THROW(buffer.GetDataBuffer(2), std::out_of_range);
    EXPECT_THROW(buffer.GetPacketDataAtPortIndex(2), std::out_of_range);
}

TEST(RecordWords, ABufferWithoutPortsTakesTheSilencingFillsWithoutHarm) {
    MidiBufferWin32 buffer(0, kPortBytes, "empty");
    midi_test::ConsoleCapture console;
    AddAllNotesOff(buffer);
    // With ports, this call also ticks the block of port 0. Here there is none, and only the
    // buffer's own tick may be set.
    buffer.SetTickIndex(5);
    // The callback needs a record on port 0. Without that port the answer is false, the same as
    // for a full one.
    EXPECT_FALSE(buffer.AddPositionCallback());
    EXPECT_EQ(buffer.GetTickIndex(), 5u);
    // The silencing covers the ports it has: none, so nothing to drop.
    EXPECT_EQ(midi_test::CountOf(console.Out(), "WARNING: "), 0u);
}

}  // namespace
