#pragma once
// Helpers of the MIDI stream tests: fixture S, buffers read back as text,
// a Dovetone show with track groups, and the watchdog and latch of the MIDI
// input tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/Sources/showdata/dovetone_show_data_packager.h"
#include "core/Sources/showdata/song_data.h"
#include "midi/Sources/buffers/buffer_readback.h"
#include "midi/Sources/buffers/create_midi_buffer.h"
#include "midi/Sources/buffers/midi_buffer.h"
#include "tests/support/midi/midi_test_support.h"
#include "tests/support/shows/show_builder.h"

namespace streams_test {

using zarn::test::SongDef;
using zarn::test::TrackDef;

inline zarn_midi::VoiceEvent Ev(std::uint32_t tick, std::uint8_t status, std::uint8_t data1, std::uint8_t data2 = 0) {
    return {tick, status, data1, data2};
}

// Song "1": ppqn 480, 4/4, bars-and-beats every 480 ticks up to 7200, end
// tick 7680 (song start 1920). Track 0x00: C0 05 and 90 3C 64 at 0, 80 3C 40
// at 480, 90 40 64 at 960, 80 40 00 at 1440.
inline TrackDef TrackOfS(std::uint16_t id = 0x00) {
    return {.id = id,
            .name = "Piano",
            .range = {0, 127},
            .events = {Ev(0, 0xC0, 0x05), Ev(0, 0x90, 0x3C, 0x64), Ev(480, 0x80, 0x3C, 0x40), Ev(960, 0x90, 0x40, 0x64),
                       Ev(1440, 0x80, 0x40, 0x00)}};
}

inline SongDef SongS(std::vector<TrackDef> tracks = {TrackOfS()}, std::string number = "1") {
    const std::string name = "Song " + number;
    return {.number = std::move(number), .name = name, .ppqn = 480, .length = 7680, .tracks = std::move(tracks)};
}

inline std::shared_ptr<zarn_midi::SongData> BuildS(std::vector<TrackDef> tracks = {TrackOfS()}) {
    return zarn::test::BuildSong(SongS(std::move(tracks)));
}

inline std::unique_ptr<MidiBuffer> NewBuffer(unsigned char ports = 2, unsigned short bytesPerPort = 65535) {
    return std::unique_ptr<MidiBuffer>(CreateMidiBuffer(ports, bytesPerPort, "Stream Test Buffer"));
}

// The port's messages as triples "90 3C 64", in order.
inline std::vector<std::string> Triples(MidiBuffer& buffer, unsigned char port = 0) {
    std::vector<std::string> triples;
    for (const MIDIMessage& m : ReadPortMessages(buffer, port)) {
        char triple[16];
        std::snprintf(triple, sizeof triple, "%02X %02X %02X", m.status, m.data1, m.data2);
        triples.emplace_back(triple);
    }
    return triples;
}

// "C0 05 00, 90 3C 64": the port's triples joined.
inline std::string Text(MidiBuffer& buffer, unsigned char port = 0) {
    std::string text;
    for (const std::string& triple : Triples(buffer, port)) text += (text.empty() ? "" : ", ") + triple;
    return text;
}

// Port 0's messages (and port 1's with Take(1)); the buffer is then emptied
// for the next step.
class BufferSteps {
public:
    explicit BufferSteps(unsigned char ports = 2, unsigned short bytesPerPort = 65535)
        : buffer_(NewBuffer(ports, bytesPerPort)) {}
    MidiBuffer& operator*() { return *buffer_; }
    std::string Take(unsigned char port = 0) {
        std::string text = Text(*buffer_, port);
        buffer_->Reset();
        return text;
    }
    std::vector<std::string> TakePorts() {
        std::vector<std::string> texts;
        for (unsigned char port = 0; port < buffer_->GetPortCount(); ++port) texts.push_back(Text(*buffer_, port));
        buffer_->Reset();
        return texts;
    }

private:
    std::unique_ptr<MidiBuffer> buffer_;
};

// A Dovetone show of songs "1" and "2" with the same tracks: 3 and 5 in group
// 1 ("Strings"), 12 in group 2 ("Brass"); each track strikes its own note at
// tick 0 and 960.
inline dt::DovetoneShowDataPackager DovetoneShow() {
    auto track = [](std::uint16_t id, std::string group) {
        const auto note = static_cast<std::uint8_t>(0x30 + id);
        return TrackDef{
            .id = id,
            .name = "Track " + std::to_string(id),
            .range = {0, 127},
            .group = std::move(group),
            .events = {Ev(0, 0x90, note, 0x64), Ev(480, 0x80, note), Ev(960, 0x90, note, 0x64), Ev(1440, 0x80, note)}};
    };
    const std::vector<TrackDef> tracks = {track(3, "Strings"), track(5, "Strings"), track(12, "Brass")};
    dt::DovetoneShowDataPackager show;
    show = zarn::test::BuildShow("Dovetone", {SongS(tracks, "1"), SongS(tracks, "2")});
    show.SetTrackOrder(dt::TrackOrder::Map{{3, 0}, {5, 1}, {12, 2}});
    return show;
}

}  // namespace streams_test
