// The requests a buffer carries to the playing thread, what Reset keeps, and
// the program notice the output sends after playing a buffer.
#include <gtest/gtest.h>

#include <mutex>
#include <vector>

#include "core/Sources/notifications/callback_dispatcher.h"
#include "core/Sources/notifications/names.h"
#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "midi/tests/midi_buffers/buffers_fixture.h"

using buffers_test::Event;
using buffers_test::kPortBytes;

namespace {

// Each test builds its own buffer, puts state in through the setters or AddEventToBuffer, and
// reads it back through the getters. Set and Get map a Request value to its matching pair of
// buffer calls, so one parameterized body covers both kinds of request. The program tests instead
// observe the buffer from outside: ProgramNotices registers with the global callback dispatcher,
// and SendProgramChanges reaches it there. The listener therefore has to exist before the send.
enum class Request { AllNotesOff, AllCCsOff };

void Set(MidiBuffer& buffer, Request request) {
    request == Request::AllNotesOff ? buffer.SetShouldSendAllNotesOff() : buffer.SetShouldSendAllCCsOff();
}
bool Get(MidiBuffer& buffer, Request request) {
    return request == Request::AllNotesOff ? buffer.GetShouldSendAllNotesOff() : buffer.GetShouldSendAllCCsOff();
}

// The expected field is the result of the first read only; the second read must give false in
// every case.
struct RequestCase {
    const char* name;
    Request request;
    bool firstBuffer;
    bool expected;
};

class SilencingRequest : public ::testing::TestWithParam<RequestCase> {};

TEST_P(SilencingRequest, IsIgnoredOnAFirstBufferAndReadOnce) {
    const RequestCase& c = GetParam();
    MidiBufferWin32 buffer(1, kPortBytes, "Main Buffer 0");
    if (c.firstBuffer) buffer.SetIsFirstBuffer();
    Set(buffer, c.request);
    EXPECT_EQ(Get(buffer, c.request), c.expected);
    // Reading consumes the request, so a second read finds nothing even where the first returned
    // true.
    EXPECT_FALSE(Get(buffer, c.request));
    // The other request is untouched.
    EXPECT_FALSE(Get(buffer, c.request == Request::AllNotesOff ? Request::AllCCsOff : Request::AllNotesOff));
}

INSTANTIATE_TEST_SUITE_P(Requests, SilencingRequest,
                         ::testing::Values(RequestCase{"NotesOff", Request::AllNotesOff, false, true},
                                           RequestCase{"NotesOffOnFirst", Request::AllNotesOff, true, false},
                                           RequestCase{"CCsOff", Request::AllCCsOff, false, true},
                                           RequestCase{"CCsOffOnFirst", Request::AllCCsOff, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Requests, ResetKeepsTheAllCCsOffRequestAndDropsTheAllNotesOffOne) {
    MidiBufferWin32 buffer(1, kPortBytes, "Main Buffer 0");
    buffer.SetShouldSendAllNotesOff();
    buffer.SetShouldSendAllCCsOff();
    buffer.Reset();
    EXPECT_FALSE(buffer.GetShouldSendAllNotesOff());
    // The request outlives Reset and stays pending until it is read.
    EXPECT_TRUE(buffer.GetShouldSendAllCCsOff());
}

TEST(Requests, ResetReturnsTheBufferToEmpty) {
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    buffer.SetIsFirstBuffer();
    buffer.SetIsLastBuffer(true);
    buffer.SetTickIndex(480);
    buffer.SetClockNumber(7);
    buffer.SetPluginIds({3, {1, 2}});
    // Status 0xC0 is a program change, so this one event feeds the data flag, the program map and
    // the event count of port 1, all checked below.
    buffer.AddEventToBuffer(1, Event(0xC0, 4));

    buffer.Reset();
    EXPECT_FALSE(buffer.GetHasData());
    EXPECT_FALSE(buffer.GetIsFirstBuffer());
    EXPECT_FALSE(buffer.GetIsLastBuffer());
    EXPECT_EQ(buffer.GetTickIndex(), 0u);
    EXPECT_EQ(buffer.GetClockNumber(), 0);
    EXPECT_FALSE(buffer.GetHasPluginIds());
    EXPECT_TRUE(buffer.GetCurrentProgramChanges().empty());
    EXPECT_EQ(buffer.GetPortEventCount(1), 0);
    // A first buffer's flag is gone, so requests count again.
    buffer.SetShouldSendAllNotesOff();
    EXPECT_TRUE(buffer.GetShouldSendAllNotesOff());
}

TEST(Requests, LastBufferIsFilledAtOnce) {
    MidiBufferWin32 buffer(1, kPortBytes, "Main Buffer 0");
    buffer.SetIsLastBuffer(false);
    EXPECT_FALSE(buffer.GetHasData());
    // No event is ever added here: the flag alone makes the buffer count as filled and ready,
    // while passing false above leaves it empty.
    buffer.SetIsLastBuffer(true);
    EXPECT_TRUE(buffer.GetHasData());
    EXPECT_TRUE(buffer.GetIsLastBuffer());
    EXPECT_TRUE(buffer.WaitUntilReadyForOutput());
}

TEST(Requests, ClockTimeIsOneOverClocksPerSecond) {
    MidiBufferWin32 buffer(1, kPortBytes, "Main Buffer 0");
    buffer.SetClocksPerClick(24);
    // The argument acts as beats per minute: 120 / 60 * 24 gives 48 clocks per second. Below, 60 /
    // 60 * 12 gives 12.
    EXPECT_DOUBLE_EQ(buffer.GetClockTimeSeconds(120), 1.0 / 48);
    buffer.SetClocksPerClick(12);
    EXPECT_DOUBLE_EQ(buffer.GetClockTimeSeconds(60), 1.0 / 12);
}

// Copies every "currentProgramIds" datum while it lives.
class ProgramNotices {
public:
    ProgramNotices() {
        notify::callbackDispatcher.AddCallback(this, notify::names::currentProgramIds, [this](void* datum) {
            std::lock_guard lock(mutex_);
            // The map is copied during the callback, so later checks do not depend on the sender
            // keeping its own alive.
            maps_.push_back(*static_cast<const MidiBuffer::ProgramChangeMap*>(datum));
        });
    }
    // The callback captures this, so it must be removed before the mutex and the vector are
    // destroyed.
    ~ProgramNotices() { notify::callbackDispatcher.RemoveCallbacksForTarget(this); }
    std::vector<MidiBuffer::ProgramChangeMap> Maps() {
        std::lock_guard lock(mutex_);
        return maps_;
    }

private:
    std::mutex mutex_;
    std::vector<MidiBuffer::ProgramChangeMap> maps_;
};

TEST(ProgramNotice, CarriesTheLastProgramPerPortAndChannel) {
    ProgramNotices notices;
    MidiBufferWin32 buffer(3, kPortBytes, "Main Buffer 0");
    buffer.AddEventToBuffer(0, Event(0xC3, 10));
    buffer.AddEventToBuffer(1, Event(0xC2, 20));
    buffer.AddEventToBuffer(2, Event(0xC2, 30));
    buffer.AddEventToBuffer(1, Event(0xC2, 21));
    buffer.AddEventToBuffer(1, Event(0xB2, 7, 100));

    buffer.SendProgramChanges();
    // The key holds the port in the high byte and the channel in the low one: 0xC2 on port 1
    // becomes 0x0102. There 21 replaces 20, and the control change 0xB2 leaves no entry. Nothing
    // waits here, so the notice must have arrived when SendProgramChanges returns.
    EXPECT_EQ(notices.Maps(),
              (std::vector<MidiBuffer::ProgramChangeMap>{{{0x0003, 10}, {0x0102, 21}, {0x0202, 30}}}));
}

TEST(ProgramNotice, SendsNothingWithoutProgramChanges) {
    ProgramNotices notices;
    MidiBufferWin32 buffer(2, kPortBytes, "Main Buffer 0");
    buffer.AddEventToBuffer(1, Event(0x90, 60, 100));
    buffer.SendProgramChanges();

    buffer.AddEventToBuffer(0, Event(0xC0, 1));
    buffer.Reset();
    buffer.SendProgramChanges();
    // Neither send may publish even an empty map: the first buffer content was only a note, and
    // Reset dropped the program change before the second.
    EXPECT_TRUE(notices.Maps().empty());
}

}  // namespace
