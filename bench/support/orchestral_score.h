#pragma once
// A large orchestral score as a notation program exports one past 16
// channels: 40 staves on 4 MIDI ports (10 a port, each track with its port
// event), channel 10 of every port a percussion staff, 200 bars of 4/4 at
// 120 quarters a minute. The sections take turns as an orchestra does: each
// staff plays quarter notes in two bars of every four and rests in the
// other two, with an expression swell at the start of each bar it plays.
// Without its port events the same notes play on 16 channels (the staves of
// one channel joined), which measures what the further channels cost.
#include <cstdint>
#include <filesystem>
#include <string>

#include "packaging/Sources/smf/smf_writer.h"

namespace bench_support {

inline constexpr unsigned kOrchestralStaves = 40;
inline constexpr unsigned kOrchestralPorts = 4;
inline constexpr unsigned kOrchestralBars = 200;

inline zarn::packaging::SmfWriter OrchestralScore(bool withPorts = true) {
    constexpr uint16_t kPpqn = 480;
    constexpr uint32_t kBar = 4 * kPpqn;
    constexpr unsigned kStavesPerPort = kOrchestralStaves / kOrchestralPorts;
    zarn::packaging::SmfWriter midi(kPpqn);
    midi.AddTrack()
        .TrackName("Orchestral Score")
        .Tempo(0, 500000)
        .TimeSignature(0, 4, 2, 24, 8)
        .KeySignature(0, 0, 0)
        .EndOfTrack(kOrchestralBars * kBar);
    for (unsigned staff = 0; staff < kOrchestralStaves; ++staff) {
        const auto port = static_cast<uint8_t>(staff / kStavesPerPort);
        const auto channel = static_cast<uint8_t>(staff % kStavesPerPort);  // 9 is the percussion staff
        const bool drums = channel == 9;
        zarn::packaging::SmfTrack& track = midi.AddTrack();
        track.TrackName("Staff " + std::to_string(staff + 1));
        if (withPorts) track.Meta(0, 0x21, zarn::packaging::Bytes{port});
        if (!drums) track.ProgramChange(0, channel, static_cast<uint8_t>((staff * 3) % 80));
        track.ControlChange(0, channel, 7, 100);
        const uint8_t low = drums ? 35 : static_cast<uint8_t>(40 + (staff * 7) % 36);
        for (uint32_t bar = 0; bar < kOrchestralBars; ++bar) {
            if ((bar + staff) % 4 >= 2) continue;
            const uint32_t start = bar * kBar;
            track.ControlChange(start, channel, 11, 80).ControlChange(start + kPpqn, channel, 11, 110);
            for (uint32_t beat = 0; beat < 4; ++beat) {
                const auto key = static_cast<uint8_t>(low + (drums ? (beat % 2) * 3 : (bar + beat) % 5 * 2));
                track.NoteOn(start + beat * kPpqn, channel, key, 90).NoteOff(start + beat * kPpqn + kPpqn - 60, channel, key);
            }
        }
        track.EndOfTrack(kOrchestralBars * kBar);
    }
    return midi;
}

// The score as a file in `folder`; its path.
inline std::string WriteOrchestralScore(const std::filesystem::path& folder, bool withPorts = true) {
    const std::string path = (folder / (withPorts ? "orchestral_score.mid" : "orchestral_score_one_port.mid")).string();
    OrchestralScore(withPorts).Write(path);
    return path;
}

}  // namespace bench_support
