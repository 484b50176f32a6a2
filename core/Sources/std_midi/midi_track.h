#pragma once
// One track chunk of a Standard MIDI File: its packets of events by delta
// time, its length in ticks and its name.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/std_midi/midi_packet.h"
#include "zarn_core_export.h"

namespace std_midi {

class ZARN_CORE_API MIDITrack {
public:
    MIDITrack() = default;
    // Reads one chunk at the stream position. A chunk that is not "MTrk" is
    // skipped and refused with UnrecognizedTrackID "Unrecognized track_id
    // <type>at <offset after it>". Events are read up to End of Track or the
    // chunk's end, whichever comes first; the events of the last delta time
    // are kept either way, and bytes after End of Track are skipped. An empty
    // chunk gives a track without packets. Errors: UnknownStatusByte "Unknown
    // status byte: %#X at %u" (also for a data byte after a meta or system
    // exclusive event, which cancel running status), MetaMessageError,
    // StdMIDIError, MIDITrackError for an event that runs past the chunk's
    // end or a length beyond 32 bits, and the stream's failure exception at
    // the end of the file.
    MIDITrack(std::istream& in, uint16_t trackId);

    uint16_t GetTrackId() const { return trackId_; }
    void SetTrackId(uint8_t id) { trackId_ = id; }
    // The sum of the delta times: the tick of the last packet.
    uint32_t GetLength() const { return length_; }
    // The TrackName of the first packet; empty without one.
    const std::string& GetTrackName() const { return trackName_; }
    const std::vector<MIDIPacket>& GetPackets() const { return packets_; }

    bool operator<(const MIDITrack& other) const { return trackId_ < other.trackId_; }

    // "MIDITrack(track_id=0, track name = Piano, packet_count=12)".
    void WriteString(std::ostream& out) const;
    void WriteStringPackets(std::ostream& out, int indent) const;

private:
    // Reads one event into the packet; true for End of Track.
    bool ReadEvent(std::istream& in, MIDIPacket& packet);

    uint16_t trackId_ = 0;
    uint32_t length_ = 0;
    std::string trackName_;
    std::vector<MIDIPacket> packets_;
    // The kind of the last channel message, while running status holds.
    uint8_t runningStatus_ = 0;
    bool running_ = false;
};

}  // namespace std_midi
