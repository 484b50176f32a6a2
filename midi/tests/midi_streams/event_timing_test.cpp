// Where each record of a stream's buffer plays inside its clock: the data's
// events at their tick's place in the span being filled, what the stream
// makes up itself (silencing, the state after a seek) at the span's start,
// and everything at once when nobody gave the buffer a timing.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "midi/Sources/buffers/midi_buffer_win32.h"
#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/tests/midi_streams/streams_fixture.h"

namespace stream_event_timing {

using namespace streams_test;

// "90 3C 64 @5000, ...": port 0's records with their delta times.
std::string TimedText(MidiBuffer& buffer) {
    DataBuffer& data = static_cast<MidiBufferWin32&>(buffer).GetDataBuffer(0);
    std::string text;
    for (unsigned short i = 0; i < data.GetEventCount(); ++i) {
        const auto& record = data.GetRecords()[i];
        char item[32];
        std::snprintf(item, sizeof item, "%02X %02X %02X @%u", record.event & 0xFF, record.event >> 8 & 0xFF,
                      record.event >> 16 & 0xFF, record.deltaTime);
        text += (text.empty() ? "" : ", ") + std::string(item);
    }
    return text;
}

struct TimingCase {
    const char* name;
    std::optional<EventTiming> timing;
    const char* records;
};

class StreamEventTiming : public ::testing::TestWithParam<TimingCase> {};

// Fixture S from its start: the data's events at 0, 480, 960 and 1440.
TEST_P(StreamEventTiming, TheDataPlaysAtItsTicksPlaceInTheSpan) {
    const TimingCase& c = GetParam();
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    if (c.timing) (*buffer).SetEventTiming(*c.timing);
    stream.EnqueueEvents(1441, 0, *buffer, false);
    EXPECT_EQ(TimedText(*buffer), c.records);
    (*buffer).Reset();
    EXPECT_EQ(TimedText(*buffer), "");
    stream.Seek(0);
    stream.EnqueueEvents(481, 0, *buffer, false);
    EXPECT_EQ(TimedText(*buffer), "C0 05 00 @0, 90 3C 64 @0, 80 3C 40 @0") << "a refill starts without timing";
}

INSTANTIATE_TEST_SUITE_P(
    FixtureS, StreamEventTiming,
    ::testing::Values(
        TimingCase{"no_timing", std::nullopt, "C0 05 00 @0, 90 3C 64 @0, 80 3C 40 @0, 90 40 64 @0, 80 40 00 @0"},
        TimingCase{"one_microsecond_a_tick", EventTiming{0, 0.0, 1.0},
                   "C0 05 00 @0, 90 3C 64 @0, 80 3C 40 @480, 90 40 64 @960, 80 40 00 @1440"},
        TimingCase{"a_span_later_in_the_clock", EventTiming{0, 2500.0, 10.0},
                   "C0 05 00 @2500, 90 3C 64 @2500, 80 3C 40 @7300, 90 40 64 @12100, 80 40 00 @16900"},
        TimingCase{"ticks_before_the_span_play_at_its_start", EventTiming{960, 100.0, 1.0},
                   "C0 05 00 @100, 90 3C 64 @100, 80 3C 40 @100, 90 40 64 @100, 80 40 00 @580"},
        // A tick at a change plays where the time before it ends; the ticks
        // after it at the change's length.
        TimingCase{"tempo_changes_inside_the_span", EventTiming{0, 0.0, 1.0, {{480, 2.0}, {1000, 0.5}}},
                   "C0 05 00 @0, 90 3C 64 @0, 80 3C 40 @480, 90 40 64 @1440, 80 40 00 @1740"}),
    [](const auto& info) { return std::string(info.param.name); });

// A jump inside a clock (a vamp going round): the silencing and the state at
// the new position play where the jump is, after the span before it, and the
// data after the jump from there on.
TEST(StreamEventTiming, WhatASeekSendsPlaysAtTheStartOfItsSpan) {
    const auto song = BuildS();
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    (*buffer).SetEventTiming({0, 0.0, 10.0});
    stream.EnqueueEvents(1, 0, *buffer, false);
    stream.Seek(1000);
    (*buffer).SetEventTiming({1000, 8000.0, 10.0});
    stream.EnqueueEventsWithPersistence(1441, 0, 0, *buffer, true);
    EXPECT_EQ(TimedText(*buffer),
              "C0 05 00 @0, 90 3C 64 @0, "                                 // the first span
              "80 3C 64 @8000, E0 00 40 @8000, C0 05 00 @8000, 90 40 64 @8000, "  // silencing, state
              "80 40 00 @12400");                                          // the data at 1440
}

}  // namespace stream_event_timing
