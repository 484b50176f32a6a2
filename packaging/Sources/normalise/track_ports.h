#pragma once
// The output port each track of a file plays on. A notation program that
// writes more than 16 staves puts the tracks past the first 16 channels on a
// second port (a third, ...) with a MIDI port meta event (FF 21 01 pp, pp
// from 0 for port 1): the tracks of one channel on two ports are two
// instruments, never one.
#include <cstdint>
#include <string>
#include <vector>

#include "packaging/Sources/normalise/song_warnings.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"

namespace zarn::packaging {

// The meta type of a MIDI port event.
inline constexpr uint8_t kMidiPortMeta = 0x21;

// Each track's port from 0 (port 1), in file order. A track without a port
// event plays on port 1; the first port event of a track names its port for
// the whole track, as the event's place at the track's start means. Port
// events that name another port later, or that hold no single port byte,
// are dropped with a warning. A track with channel messages on a port the
// show cannot play is refused (SongRefused), naming the track by its label.
std::vector<uint8_t> ReadTrackPorts(const SmfData& file, const std::vector<std::string>& labels,
                                    SongWarnings& warnings);

// "channel 3", or "port 2, channel 3" where the song plays on more than one
// port; port and channel from 0.
std::string ChannelWords(uint8_t port, uint8_t channel, bool namePorts);

}  // namespace zarn::packaging
