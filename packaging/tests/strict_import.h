#pragma once
// The normalised bytes through the import as the packager uses it: the strict
// reader, then the song data and the song log. And what the strict reader
// sees of them, for checks.
#include <cstdint>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/Sources/changelog/song_log.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/std_midi/midi_file.h"
#include "packaging/Sources/normalise/import_properties.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace packaging_test {

inline std_midi::MIDIFile ReadStrictly(const std::vector<uint8_t>& bytes) {
    std::istringstream in(std::string(bytes.begin(), bytes.end()));
    return std_midi::MIDIFile(in, "@s 1 @n Title.mid");
}

// Fails the test with the import's own message when any step refuses.
inline void ExpectImports(const std::vector<uint8_t>& bytes, const std::string& what) {
    try {
        const std_midi::MIDIFile file = ReadStrictly(bytes);
        const CL::CLGenerationProperties properties = zarn::packaging::ImportPropertiesForNormalisedFiles();
        const zarn_midi::SongData song(file, properties);
        const CL::SongLog log(file, properties);
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": the import refuses the normalised file: " << e.what();
    }
}

// The song data the import makes of the bytes (throws what it throws).
inline zarn_midi::SongData ImportSong(const std::vector<uint8_t>& bytes) {
    return zarn_midi::SongData(ReadStrictly(bytes), zarn::packaging::ImportPropertiesForNormalisedFiles());
}

// The same with the track ids the packager has the import give: port << 4 |
// channel, as each track's name assigns them.
inline zarn_midi::SongData ImportSongOnItsChannels(const std::vector<uint8_t>& bytes) {
    CL::CLGenerationProperties properties;
    properties.channelsFromTrackNames = true;
    return zarn_midi::SongData(ReadStrictly(bytes), properties);
}

struct StrictEvent {
    uint32_t tick;
    uint8_t kind;
    uint8_t data1;
    uint8_t data2;
};

// A track as the strict reader gives it: its name and its voice messages in
// the reader's list order, but for the range controllers (28 and 29) at tick
// 0, which the import takes as the track's transposition range, not music.
struct StrictTrack {
    std::string name;
    std::vector<StrictEvent> events;
    uint32_t notes = 0;
};

inline std::vector<StrictTrack> StrictTracks(const std_midi::MIDIFile& file) {
    std::vector<StrictTrack> tracks;
    for (const auto& track : file.GetTracks()) {
        StrictTrack out{track->GetTrackName(), {}, 0};
        uint32_t tick = 0;
        for (const auto& packet : track->GetPackets()) {
            tick += packet.delta_time();
            for (const auto& message : packet.voice_messages()) {
                const bool range = tick == 0 && message.GetCode() == 0xB0 &&
                                   (message.GetData1() == 28 || message.GetData1() == 29);
                if (range) continue;
                out.events.push_back({tick, message.GetCode(), message.GetData1(), message.GetData2()});
                if (message.GetCode() == 0x90 && message.GetData2() > 0) ++out.notes;
            }
        }
        tracks.push_back(std::move(out));
    }
    return tracks;
}

// The texts of the conductor's markers by tick.
inline std::vector<std::pair<uint32_t, std::string>> StrictMarkers(const std_midi::MIDIFile& file) {
    std::vector<std::pair<uint32_t, std::string>> markers;
    uint32_t tick = 0;
    for (const auto& packet : file.GetConductorPackets()) {
        tick += packet.delta_time();
        for (const auto& message : packet.meta_messages()) {
            if (message->status() == 0x06) markers.emplace_back(tick, message->message());
        }
    }
    return markers;
}

}  // namespace packaging_test
