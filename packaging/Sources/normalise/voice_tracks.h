#pragma once
// The voice tracks of a file: one per MIDI channel that plays a note, holding
// every channel message of that channel from every track (format 0 is so
// split per channel, tracks sharing a channel are merged, a track playing on
// several channels is split), named after the tracks that play on it.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Sources/showdata/percussion_channel.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

using zarn_midi::kPercussionChannel;

struct VoiceChannel {
    uint8_t channel = 0;
    std::string name;  // without "@", at most 60 bytes, never empty
    bool named = false;  // the name comes from the file's tracks
    // The tracks playing notes on the channel, in file order (0-based).
    std::vector<size_t> sources;
    int program = -1;
    uint32_t noteCount = 0;
    // In tick order, per tick in file order (track by track).
    std::vector<const SmfEvent*> events;
};

// `names` holds each track's name for voices (empty for none); `skip` marks
// tracks whose channel messages are no music (the score page track).
std::vector<VoiceChannel> CollectVoices(const SmfData& file, const std::vector<std::string>& names,
                                        const std::vector<bool>& skip);

}  // namespace zarn::packaging
