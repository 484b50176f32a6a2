#pragma once
// The voice tracks of a file: one per port and MIDI channel that plays a
// note, holding every channel message of that channel from every track on
// that port (format 0 is so split per channel, tracks sharing a port and
// channel are merged, a track playing on several channels is split), named
// after the tracks that play on it (a split track's name with its channel:
// "Strings (ch 2)"). Tracks on different ports are never merged.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Sources/showdata/percussion_channel.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

using zarn_midi::kPercussionChannel;

struct VoiceChannel {
    uint8_t port = 0;  // from 0: port 1
    uint8_t channel = 0;
    std::string name;  // without "@", at most 60 bytes, never empty
    bool named = false;  // the name comes from the file's tracks
    // The director's "@g" group of the first of its tracks that has one;
    // empty: no group.
    std::string group;
    // The tracks playing notes on the channel, in file order (0-based).
    std::vector<size_t> sources;
    int program = -1;
    uint32_t noteCount = 0;
    // In tick order, per tick in file order (track by track): the channel's
    // messages and the system exclusive messages that change the sound
    // (ReadSystemExclusive), which every channel holds.
    std::vector<const SmfEvent*> events;
};

// What the voices take from each track of the file.
struct VoiceSource {
    std::string name;   // the track's name for voices, without its directives (empty for none)
    std::string group;  // the director's "@g" group (empty for none)
    bool skip = false;  // its channel messages are no music (the score page track)
    uint8_t port = 0;   // the port it plays on, below zarn_midi::kShowOutputPorts
};

// In port and channel order; `sources` holds one entry per track.
std::vector<VoiceChannel> CollectVoices(const SmfData& file, const std::vector<VoiceSource>& sources);

}  // namespace zarn::packaging
