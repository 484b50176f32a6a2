// System exclusive messages of a file: which change the sound as the file's
// player plays it, and how the packaged show plays them with channel
// messages alone.
#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/normalise/system_exclusive.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "packaging/tests/strict_import.h"

namespace system_exclusive_test {

using testing::Contains;
using testing::ElementsAre;
using zarn::packaging::NormaliseMidiFile;
using zarn::packaging::ReadSystemExclusive;
using zarn::packaging::SmfEvent;
using zarn::packaging::SmfWriter;
using zarn::packaging::SysexEffect;

constexpr uint16_t kPpqn = 480;
constexpr uint32_t kBar = 4 * kPpqn;

SmfEvent Sysex(const std::vector<uint8_t>& bytes, uint8_t first = 0xF0) {
    SmfEvent event;
    event.status = 0xF0;
    event.data1 = first;
    event.text.assign(bytes.begin(), bytes.end());
    return event;
}

TEST(SystemExclusive, WhatEachMessageDoes) {
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;  // after 0xF0
        SysexEffect effect;
        uint16_t volume;
        const char* kind;
    } cases[] = {
        {"master volume to every device", {0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40, 0xF7}, SysexEffect::MasterVolume, 8192, "master volume"},
        {"master volume without its closing byte", {0x7F, 0x00, 0x04, 0x01, 0x7F, 0x7F}, SysexEffect::MasterVolume, 16383, "master volume"},
        {"master volume to another device", {0x7F, 0x10, 0x04, 0x01, 0x00, 0x40, 0xF7}, SysexEffect::None, 0, "master volume for device 0x10"},
        {"GM system on", {0x7E, 0x7F, 0x09, 0x01, 0xF7}, SysexEffect::Reset, 0, "General MIDI system on"},
        {"GM 2 system on", {0x7E, 0x00, 0x09, 0x03, 0xF7}, SysexEffect::Reset, 0, "General MIDI 2 system on"},
        {"GM system off", {0x7E, 0x7F, 0x09, 0x02, 0xF7}, SysexEffect::None, 0, "General MIDI system off"},
        {"GS reset to every device", {0x41, 0x7F, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, SysexEffect::Reset, 0, "GS reset"},
        // The usual device 0x10: FluidSynth's player answers device 0 only.
        {"GS reset to device 0x10", {0x41, 0x10, 0x42, 0x12, 0x40, 0x00, 0x7F, 0x00, 0x41, 0xF7}, SysexEffect::None, 0, "GS reset for device 0x10"},
        {"XG system on", {0x43, 0x00, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7}, SysexEffect::Reset, 0, "XG system on"},
        {"a GS parameter", {0x41, 0x10, 0x42, 0x12, 0x40, 0x01, 0x30, 0x04, 0x0B, 0xF7}, SysexEffect::None, 0, "Roland"},
        {"MIDI tuning", {0x7F, 0x7F, 0x08, 0x02, 0x00, 0x00, 0xF7}, SysexEffect::None, 0, "MIDI tuning"},
        {"another maker", {0x47, 0x00, 0x01, 0xF7}, SysexEffect::None, 0, "manufacturer 0x47"},
        {"nothing in it", {0xF7}, SysexEffect::None, 0, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto meaning = ReadSystemExclusive(Sysex(c.bytes));
        EXPECT_EQ(meaning.effect, c.effect);
        EXPECT_EQ(meaning.masterVolume, c.volume);
        EXPECT_EQ(meaning.kind, c.kind);
    }
    EXPECT_EQ(ReadSystemExclusive(Sysex({0x7E, 0x7F, 0x09, 0x01, 0xF7}, 0xF7)).effect, SysexEffect::None)
        << "an escape is no message of its own";
}

using Message = std::tuple<uint8_t, uint8_t, uint8_t>;  // kind, data1, data2

std::vector<Message> At(const zarn_midi::VoiceTrack& track, uint32_t tick) {
    std::vector<Message> messages;
    for (const auto& event : track.GetEvents()) {
        if (event.GetAbsTime() == tick) messages.emplace_back(event.GetStatusType(), event.GetData1(), event.GetData2());
    }
    return messages;
}

// A master volume scales the channel's own volume, at its tick and after;
// a reset stops what sounds and resets the channel as the synthesizer does.
TEST(SystemExclusive, PlayAsChannelMessagesOnEveryChannel) {
    SmfWriter midi(kPpqn);
    midi.AddTrack()
        .TrackName("Song")
        .Tempo(0, 500000)
        .TimeSignature(0, 4, 2, 24, 8)
        .KeySignature(0, 0, 0)
        .Raw(480, {0xF0, 0x06, 0x7F, 0x7F, 0x04, 0x01, 0x00, 0x40})  // no closing 0xF7
        .Raw(1440, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7});
    midi.AddTrack().TrackName("Strings").ControlChange(0, 0, 7, 80).NoteOn(0, 0, 60, 90).ControlChange(960, 0, 7, 60);
    midi.AddTrack().TrackName("Bass").NoteOn(0, 1, 36, 90).NoteOff(480, 1, 36).NoteOn(1440, 1, 38, 90);
    const auto song = NormaliseMidiFile(midi.GetBytes());
    const auto data = packaging_test::ImportSong(song.smf);
    const auto& strings = data.GetVoiceData().GetTrack(0);
    const auto& bass = data.GetVoiceData().GetTrack(1);
    EXPECT_THAT(At(strings, kBar + 480), ElementsAre(Message{0xB0, 7, 40}));
    // The first track's master volume comes before the later track's release.
    EXPECT_THAT(At(bass, kBar + 480), ElementsAre(Message{0xB0, 7, 50}, Message{0x80, 36, 0}));
    EXPECT_THAT(At(strings, kBar + 960), ElementsAre(Message{0xB0, 7, 30}));

    // The strings' held note is released, then the channel reset; the bass's
    // note of that tick comes after the reset, as the file has it.
    const auto reset = At(strings, kBar + 1440);
    ASSERT_GE(reset.size(), 3u);
    EXPECT_EQ(reset[0], (Message{0x80, 60, 0}));
    EXPECT_EQ(reset[1], (Message{0xB0, 120, 0}));
    EXPECT_THAT(reset, Contains(Message{0xB0, 7, 100}));
    EXPECT_THAT(reset, Contains(Message{0xB0, 64, 0}));
    EXPECT_THAT(reset, Contains(Message{0xC0, 0, 0}));
    EXPECT_EQ(reset.back(), (Message{0xE0, 0, 64}));
    const auto bassReset = At(bass, kBar + 1440);
    EXPECT_EQ(bassReset.front(), (Message{0xB0, 120, 0})) << "nothing of the bass sounds then";
    EXPECT_EQ(bassReset.back(), (Message{0x90, 38, 90}));

    EXPECT_THAT(song.warnings, Contains(testing::HasSubstr("1 General MIDI master volume message plays")));
    EXPECT_THAT(song.warnings, Contains(testing::HasSubstr("1 GM, GS or XG reset plays")));
}

}  // namespace system_exclusive_test
