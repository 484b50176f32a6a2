/*
 * Settles one output port for each track from its MIDI port events. ReadTrackPorts goes through a
 * track's events once to gather the first port, any different later ones and the malformed ones,
 * and then warns, refuses or stores the port. Ports count from 0 in the data and from 1 in the
 * texts.
 */
#include "packaging/Sources/normalise/track_ports.h"

#include <algorithm>
#include <optional>

#include "core/Sources/showdata/voice_track.h"
#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {
namespace {

bool HasChannelMessages(const SmfTrackData& track) {
    return std::any_of(track.events.begin(), track.events.end(), [](const SmfEvent& e) { return e.IsChannel(); });
}

std::string PortNumber(unsigned port) { return std::to_string(port + 1); }

}  // namespace

// `labels` must hold an entry for each track, as it is indexed by track number.
std::vector<uint8_t> ReadTrackPorts(const SmfData& file, const std::vector<std::string>& labels,
                                    SongWarnings& warnings) {
    std::vector<uint8_t> ports(file.tracks.size(), 0);
    for (size_t t = 0; t < file.tracks.size(); ++t) {
        std::optional<uint8_t> port;
        size_t malformed = 0;
        std::vector<uint8_t> others;
        for (const SmfEvent& event : file.tracks[t].events) {
            if (!event.IsMeta() || event.data1 != kMidiPortMeta) continue;
            // A malformed event is skipped before it can set the port, so a later well-formed one
            // still counts as the first.
            if (event.text.size() != 1) {
                ++malformed;
                continue;
            }
            const auto named = static_cast<uint8_t>(event.text[0]);
            if (!port) {
                port = named;
            } else if (named != *port && std::find(others.begin(), others.end(), named) == others.end()) {
                // Each different port is listed once: the bytes 1, 1, 2, 2 give port 2 for the
                // track and a single warning, about port 3.
                others.push_back(named);
            }
        }
        if (malformed > 0) {
            warnings.Add(labels[t] + ": " +
                         (malformed == 1 ? std::string("a MIDI port event") : std::to_string(malformed) + " MIDI port events") +
                         " without a single port byte " + (malformed == 1 ? "was" : "were") + " dropped");
        }
        if (!port) continue;
        // A port out of range is refused just for a track with channel messages; a track without
        // any keeps the 0 set at the start.
        if (*port >= zarn_midi::kShowOutputPorts && HasChannelMessages(file.tracks[t])) {
            throw SongRefused(labels[t] + " plays on MIDI port " + PortNumber(*port) + ", and a show plays on ports 1 to " +
                              std::to_string(zarn_midi::kShowOutputPorts) + " only");
        }
        for (uint8_t other : others) {
            warnings.Add(labels[t] + ": a later MIDI port event names port " + PortNumber(other) +
                         "; the whole track plays on port " + PortNumber(*port));
        }
        if (*port < zarn_midi::kShowOutputPorts) ports[t] = *port;  // else the track holds no music
    }
    return ports;
}

std::string ChannelWords(uint8_t port, uint8_t channel, bool namePorts) {
    const std::string words = "channel " + std::to_string(channel + 1);
    return namePorts ? "port " + PortNumber(port) + ", " + words : words;
}

}  // namespace zarn::packaging
