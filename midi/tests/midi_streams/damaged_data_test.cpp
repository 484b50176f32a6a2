// Show data is downloaded: songs whose tracks carry no events, bars and
// beats long past the last event, bars and beats out of order, and track ids
// that name no port must build, seek and enqueue without reading past a
// track's events or sending to the wrong port.
#include <gtest/gtest.h>

#include "core/Sources/timeline/bars_beats.h"
#include "midi/Sources/streams/dovetone_midi_stream.h"
#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/tests/midi_streams/streams_fixture.h"

namespace {

using namespace streams_test;

// Every operation that walks the tracks, at ticks before, inside and past
// the events; returns every message port 0 received.
std::vector<std::string> WalkTheSong(MidiStream& stream) {
    BufferSteps buffer;
    std::vector<std::string> sent;
    auto take = [&] {
        for (std::string& triple : Triples(*buffer)) sent.push_back(std::move(triple));
        (*buffer).Reset();
    };
    for (const unsigned tick : {0u, 100u, 479u, 480u, 2000u, 7199u, 7200u, 7680u, 9000u}) {
        stream.Seek(tick);
        stream.AllNotesOff(2, *buffer);
        stream.EnqueueEventsWithPersistence(tick + 10, 2, 0, *buffer, true);
        stream.MuteTrack(0x00);
        stream.EnqueueEvents(tick + 20, 2, *buffer, false);
        stream.UnmuteTrack(0x00);
        stream.EnqueueEvents(tick + 30, 2, *buffer, false);
        stream.EnqueueInitialEvents(tick + 40, 2, *buffer);
        take();
    }
    return sent;
}

TEST(DamagedShowData, ASongWhoseTracksCarryNoEventsBuildsAndSeeks) {
    const auto song = BuildS({{.id = 0x00}, {.id = 0x01}});
    ParluneMidiStream stream(*song);
    const std::vector<std::string> sent = WalkTheSong(stream);
    // Only the centred pitch bends of the restored states.
    ASSERT_FALSE(sent.empty());
    for (const std::string& message : sent) EXPECT_TRUE(message == "E0 00 40" || message == "E1 00 40") << message;
}

TEST(DamagedShowData, BarsAndBeatsBeyondTheLastEventBuildAndSeek) {
    // The events end at 100, the bars and beats run to 7200.
    const auto song = BuildS({{.id = 0x00, .events = {Ev(0, 0x90, 0x3C, 0x64), Ev(100, 0x80, 0x3C)}},
                              {.id = 0x01, .range = {0, 127}, .events = {Ev(50, 0x90, 0x3E, 0x64)}}});
    MidiVolumeScaler scaler;
    std::vector<std::unique_ptr<MidiStream>> streams;
    streams.push_back(std::make_unique<ParluneMidiStream>(*song));
    streams.push_back(std::make_unique<DovetoneMidiStream>(*song, scaler));
    for (const auto& stream : streams) {
        WalkTheSong(*stream);
        // The note of track 0x01 is never released; far past it, it still sounds.
        BufferSteps buffer;
        stream->Seek(9000);
        stream->EnqueueInitialEvents(9100, 0, *buffer);
        EXPECT_EQ(buffer.Take(), "E0 00 40, E1 00 40, 91 3E 64");
    }
}

// A bars-and-beats entry that goes back in time would be a snapshot holding
// the state of a later tick.
TEST(DamagedShowData, BarsAndBeatsOutOfOrderDoNotCorruptTheSnapshots) {
    const auto song = BuildS();
    auto timeline = std::make_shared<TL::Timeline>();
    timeline->GetMeters().push_back(TL::Meter(0, 4, 4, 24, 8));
    for (const unsigned tick : {0u, 480u, 960u, 240u, 1440u, 1920u}) {
        timeline->GetBarsBeats().push_back(TL::BarsBeats(tick, "1", 1));
    }
    song->SetTimeline(timeline);
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(300);
    stream.EnqueueInitialEvents(400, 0, *buffer);
    EXPECT_EQ(buffer.Take(), "E0 00 40, C0 05 00, 90 3C 64");
}

// Port (id >> 4) & 0xFF would be port 0 for 0x1000 and port 1 for 0x1010.
TEST(DamagedShowData, ATrackIdBeyondEveryPortIsDroppedNotWrappedOntoAPort) {
    const auto song = BuildS({{.id = 0x1000, .events = {Ev(0, 0x90, 0x3C, 0x64)}},
                              {.id = 0x1010, .events = {Ev(0, 0x90, 0x3C, 0x64)}},
                              {.id = 0x0010, .events = {Ev(0, 0x90, 0x40, 0x64)}}});
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(480, 0, *buffer, false);
    EXPECT_EQ(buffer.TakePorts(), (std::vector<std::string>{"", "90 40 64"}));
    EXPECT_EQ(MidiStream::PortOfTrack(0x0FF0), 0xFF);
    EXPECT_EQ(MidiStream::PortOfTrack(0xFFFF), 0xFF);
    EXPECT_EQ(MidiStream::PortOfTrack(0x0123), 0x12);
}

// The snapshots past the end of track 0x00 (track 0x01 goes on to 4000) lack
// it. A seek there must still stop its note at the key it sounds on, 3C + 4,
// not at the untransposed key of a track without a range.
TEST(DamagedShowData, ATrackThatEndsBeforeTheSeekTargetStillHasItsTransposedNotesStopped) {
    const auto song = BuildS({{.id = 0x00, .events = {Ev(900, 0x90, 0x3C, 0x64), Ev(1000, 0x80, 0x3C)}},
                              {.id = 0x01, .events = {Ev(0, 0xB0, 0x0A, 0x40), Ev(4000, 0xB0, 0x0A, 0x41)}}});
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(950, 4, *buffer, false);
    EXPECT_EQ(buffer.Take(), "90 40 64, B1 0A 40");
    stream.Seek(5000);
    stream.EnqueueEventsWithPersistence(5100, 4, 4, *buffer, true);
    EXPECT_EQ(buffer.Take(), "80 40 64, E0 00 40, B1 0A 41, E1 00 40");
}

}  // namespace
