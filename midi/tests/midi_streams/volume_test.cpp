// Volume trims of Dovetone streams and the two scalers.
#include <gtest/gtest.h>

#include <optional>

#include "midi/Sources/streams/dovetone_midi_stream.h"
#include "midi/Sources/streams/midi_scaler.h"
#include "midi/Sources/streams/parlune_midi_stream.h"
#include "midi/tests/midi_streams/streams_fixture.h"

namespace {

using namespace streams_test;

struct TrimCase {
    const char* name;
    // Empty means SetTrackTrim is not called at all, which is not the same as a trim of 100: such
    // a track scales to 0.
    std::optional<unsigned char> trim;
    // Sent as the value of both controllers, so the second message shows what the first would be
    // without scaling.
    unsigned char volume;
    // Port 0 after the second enqueue. Half: 0x64 is 100, 100 * 50 / 100 = 50, sent as 32 hex.
    // CappedAt127: 127 * 127 / 100 = 161, cut to 7F so that it stays a valid data byte.
    const char* sent;
};

class DovetoneTrim : public ::testing::TestWithParam<TrimCase> {};

TEST_P(DovetoneTrim, ScalesTheVolumeControllerByTheTracksTrim) {
    const TrimCase c = GetParam();
    const auto song = BuildS({{.id = 0x00, .events = {Ev(0, 0xB0, 0x07, c.volume), Ev(0, 0xB0, 0x0A, c.volume)}}});
    MidiVolumeScaler scaler;
    if (c.trim) scaler.SetTrackTrim(0x00, *c.trim);
    DovetoneMidiStream stream(*song, scaler);
    BufferSteps buffer;
    stream.Seek(0);
    // The first enqueue sends the volume of the newly trimmed track.
    stream.EnqueueEvents(0, 0, *buffer, false);
    // The end tick is exclusive, so the data at tick 0 is still to come; emptying the buffer here
    // keeps the trim's own volume message out of the expected text.
    buffer.Take();
    stream.EnqueueEvents(480, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), c.sent);
}

// Controller 7 is scaled, controller 10 (pan) is not.
INSTANTIATE_TEST_SUITE_P(Trims, DovetoneTrim,
                         ::testing::Values(TrimCase{"Untrimmed", std::nullopt, 0x64, "B0 07 00, B0 0A 64"},
                                           TrimCase{"Half", 50, 0x64, "B0 07 32, B0 0A 64"},
                                           TrimCase{"Unchanged", 100, 0x64, "B0 07 64, B0 0A 64"},
                                           TrimCase{"HighestTrim", 127, 0x64, "B0 07 7F, B0 0A 64"},
                                           TrimCase{"CappedAt127", 127, 0x7F, "B0 07 7F, B0 0A 7F"},
                                           TrimCase{"TooHighTrimIsStoredAs127", 200, 0x64, "B0 07 7F, B0 0A 64"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DovetoneTrim, ANewTrimSendsTheTracksVolumeAtTheNextEnqueue) {
    // The high half of an id is the port and the low half the channel, so 0x13 plays on port 1
    // with status B3.
    const auto song = BuildS({{.id = 0x00, .events = {Ev(0, 0xB0, 0x07, 0x64)}}, {.id = 0x13, .events = {}}});
    MidiVolumeScaler scaler;
    scaler.SetAllTracksTrim({{0x00, 100}, {0x13, 100}});
    DovetoneMidiStream stream(*song, scaler);
    BufferSteps buffer;
    stream.Seek(0);
    // Uses up the request of the first trims and plays the volume at tick 0, which leaves 100 in
    // the state of track 0x00.
    stream.EnqueueEvents(480, 0, *buffer, false);
    buffer.Take();

    // The stream sees trims set after its construction, so the scaler has to outlive it. Expected
    // are 100 * 50 / 100 = 32 hex and the bare trim 40 = 28 hex.
    scaler.SetAllTracksTrim({{0x00, 50}, {0x13, 40}});
    stream.EnqueueEvents(960, 0, *buffer, false);
    // Track 0x00 from its state's volume, scaled; track 0x13 has none, so it
    // gets its trim as volume, on its own channel of port 1.
    EXPECT_EQ(buffer.TakePorts(), (std::vector<std::string>{"B0 07 32", "B3 07 28"}));
    // One enqueue consumes the request; the volume is not repeated.
    stream.EnqueueEvents(1000, 0, *buffer, false);
    EXPECT_EQ(buffer.TakePorts(), (std::vector<std::string>{"", ""}));
}

TEST(DovetoneTrim, TheRestoredStateCarriesTheScaledVolume) {
    const auto song = BuildS({{.id = 0x00, .events = {Ev(0, 0xB0, 0x07, 0x64)}}});
    MidiVolumeScaler scaler;
    scaler.SetTrackTrim(0x00, 50);
    DovetoneMidiStream stream(*song, scaler);
    BufferSteps buffer;
    // Lands past the volume event at tick 0, so the 32 hex below can't come from playing the data.
    stream.Seek(100);
    stream.EnqueueInitialEvents(200, 0, *buffer);
    EXPECT_EQ(buffer.Take(), "B0 07 32, E0 00 40");
}

TEST(ParluneVolume, AParluneStreamNeverScales) {
    const auto song = BuildS({{.id = 0x00, .events = {Ev(0, 0xB0, 0x07, 0x64)}}});
    ParluneMidiStream stream(*song);
    BufferSteps buffer;
    stream.Seek(0);
    stream.EnqueueEvents(480, 0, *buffer, false);
    EXPECT_EQ(buffer.Take(), "B0 07 64");
}

TEST(MidiVolumeScaler, TrimsAreCappedAndAnUntrimmedTrackGetsZero) {
    MidiVolumeScaler scaler;
    EXPECT_FALSE(scaler.GetHasRecentlyAffectedTrackIds());
    EXPECT_EQ(scaler.GetScale(0x21), 0);
    EXPECT_EQ(scaler.GetScaledMidiValue(0x21, 127), 0);
    scaler.SetTrackTrim(0x21, 200);
    EXPECT_EQ(scaler.GetScale(0x21), 127);
    EXPECT_EQ(scaler.GetScaledMidiValue(0x21, 127), 127);
    scaler.SetTrackTrim(0x05, 80);
    // 99 * 80 / 100 = 79.2; the fraction is dropped.
    EXPECT_EQ(scaler.GetScaledMidiValue(0x05, 99), 79);
    EXPECT_TRUE(scaler.GetHasRecentlyAffectedTrackIds());
    // Reading the ids also clears them, so the order of these three checks matters.
    EXPECT_EQ(scaler.GetRecentlyAffectedTrackIds(), (MidiVolumeScaler::TrackIds{0x05, 0x21}));
    EXPECT_FALSE(scaler.GetHasRecentlyAffectedTrackIds());
}

struct ScaleCase {
    unsigned char scale;
    unsigned char value;
    // What GetScale returns: the scale cut to 127 when it is set.
    unsigned char storedScale;
    unsigned char scaled;
};

class MidiScalerValues : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(MidiScalerValues, ScalesByAPercentageAndNeverAbove127) {
    const ScaleCase c = GetParam();
    MidiScaler scaler;
    // A new scaler passes values through unchanged, unlike an untrimmed track of MidiVolumeScaler,
    // which gets 0.
    EXPECT_EQ(scaler.GetScale(), 100);
    scaler.SetScale(c.scale);
    EXPECT_EQ(scaler.GetScale(), c.storedScale);
    EXPECT_EQ(scaler.GetScaledMidiValue(c.value), c.scaled);
}

// Results round down: 127 * 50 / 100 = 63.5 gives 63. The last case shows that the capped scale is
// the one applied: 10 * 127 / 100 = 12.7 gives 12, where 255 would give 25.
INSTANTIATE_TEST_SUITE_P(Values, MidiScalerValues,
                         ::testing::Values(ScaleCase{100, 64, 100, 64}, ScaleCase{50, 127, 50, 63},
                                           ScaleCase{0, 127, 0, 0}, ScaleCase{127, 127, 127, 127},
                                           ScaleCase{127, 110, 127, 127}, ScaleCase{255, 10, 127, 12}));

}  // namespace
