#pragma once
// A small Standard MIDI File writer (format 1): events at absolute ticks,
// written in tick order after variable-length delta times. It writes exactly
// what it is given, so tests can also build faulty files with it.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace zarn::packaging {

using Bytes = std::vector<uint8_t>;

// The variable-length quantity of a value below 2^28: seven bits a byte,
// most significant first, the high bit set on all but the last.
Bytes EncodeVlq(uint32_t value);

class SmfTrack {
public:
    // A meta event: 0xFF, the type, the length as a variable-length quantity, the data.
    SmfTrack& Meta(uint32_t tick, uint8_t type, const Bytes& data);
    SmfTrack& Meta(uint32_t tick, uint8_t type, const std::string& text);
    // A channel message; ProgramChange and ChannelPressure get one data byte.
    SmfTrack& Channel(uint32_t tick, uint8_t status, uint8_t data1, uint8_t data2 = 0);
    // Event bytes as given, after the delta time.
    SmfTrack& Raw(uint32_t tick, const Bytes& bytes);

    SmfTrack& TrackName(const std::string& name) { return Meta(0, 0x03, name); }
    SmfTrack& Marker(uint32_t tick, const std::string& text) { return Meta(tick, 0x06, text); }
    SmfTrack& Tempo(uint32_t tick, uint32_t microsecondsPerQuarter);
    // The denominator as its power of two, as the file stores it.
    SmfTrack& TimeSignature(uint32_t tick, uint8_t numerator, uint8_t power, uint8_t clocksPerClick,
                            uint8_t notated32nds);
    SmfTrack& KeySignature(uint32_t tick, int8_t sharps, uint8_t mode);
    SmfTrack& EndOfTrack(uint32_t tick) { return Meta(tick, 0x2F, Bytes{}); }
    SmfTrack& NoteOn(uint32_t tick, uint8_t channel, uint8_t note, uint8_t velocity);
    SmfTrack& NoteOff(uint32_t tick, uint8_t channel, uint8_t note);
    SmfTrack& ControlChange(uint32_t tick, uint8_t channel, uint8_t controller, uint8_t value);
    SmfTrack& ProgramChange(uint32_t tick, uint8_t channel, uint8_t program);

    // The chunk's data: the events by tick (events of one tick in the order
    // they were added), each after its delta time. Nothing is added: a track
    // without EndOfTrack has none.
    Bytes Body() const;

private:
    struct Event {
        uint32_t tick;
        Bytes bytes;
    };
    std::vector<Event> events_;
};

class SmfWriter {
public:
    explicit SmfWriter(uint16_t division, uint16_t format = 1) : division_(division), format_(format) {}

    // A new track chunk after the chunks so far; the reference stays valid.
    SmfTrack& AddTrack();
    // A track chunk holding exactly these bytes.
    void AddRawTrack(const Bytes& body);
    // A chunk of any type (four characters) holding these bytes.
    void AddChunk(const std::string& type, const Bytes& body);

    // The header's track count; by default the number of "MTrk" chunks.
    void SetTrackCount(uint16_t count) { trackCount_ = count; }
    // Bytes after the six standard header bytes (the header length grows).
    void SetHeaderExtra(const Bytes& extra) { headerExtra_ = extra; }

    Bytes GetBytes() const;
    // Writes the file atomically (a temporary file renamed over the target);
    // kit::IoError naming the path on failure.
    void Write(const std::string& path) const;

private:
    struct Chunk {
        std::string type;
        Bytes body;
        int track = -1;  // index into tracks_ when built from a track
    };
    uint16_t division_;
    uint16_t format_;
    int trackCount_ = -1;
    Bytes headerExtra_;
    // A deque, so the references AddTrack hands out stay valid.
    std::deque<SmfTrack> tracks_;
    std::vector<Chunk> chunks_;
};

}  // namespace zarn::packaging
