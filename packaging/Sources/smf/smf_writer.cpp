/*
 * Builds a Standard MIDI File in memory and writes it out in one go. The track methods turn each
 * event into its final bytes and pass them to Raw, which keeps them with their absolute tick in
 * the order of the calls. Delta times are made only when Body sorts the events, so events can be
 * added in any tick order. GetBytes asks for each track's Body at that moment and puts the chunks
 * behind the header in the order they were added.
 */
#include "packaging/Sources/smf/smf_writer.h"

#include <algorithm>
#include <stdexcept>

#include "core/Sources/common/file_io.h"

namespace zarn::packaging {
namespace {

void Append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }

// Writes the lowest `bytes` bytes of the value, highest first; bits above them are dropped. 500000
// (0x07A120) in three bytes is 07 A1 20.
void AppendBigEndian(Bytes& out, uint32_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void AppendChunk(Bytes& out, const std::string& type, const Bytes& body) {
    if (type.size() != 4) throw std::invalid_argument("A chunk type has four characters: " + type);
    out.insert(out.end(), type.begin(), type.end());
    AppendBigEndian(out, static_cast<uint32_t>(body.size()), 4);
    Append(out, body);
}

}  // namespace

Bytes EncodeVlq(uint32_t value) {
    if (value >= (1u << 28)) throw std::out_of_range("A variable-length quantity holds at most 2^28 - 1");
    // The last byte is made first and the more significant ones go in front of it. 480 is 3 * 128
    // + 96, so 0x60 comes first and 0x83 goes before it: 83 60. Zero still gives one byte, 00.
    Bytes bytes{static_cast<uint8_t>(value & 0x7F)};
    while (value >>= 7) bytes.insert(bytes.begin(), static_cast<uint8_t>(0x80 | (value & 0x7F)));
    return bytes;
}

SmfTrack& SmfTrack::Meta(uint32_t tick, uint8_t type, const Bytes& data) {
    Bytes bytes{0xFF, type};
    Append(bytes, EncodeVlq(static_cast<uint32_t>(data.size())));
    Append(bytes, data);
    return Raw(tick, bytes);
}

SmfTrack& SmfTrack::Meta(uint32_t tick, uint8_t type, const std::string& text) {
    return Meta(tick, type, Bytes(text.begin(), text.end()));
}

SmfTrack& SmfTrack::Channel(uint32_t tick, uint8_t status, uint8_t data1, uint8_t data2) {
    const uint8_t kind = status & 0xF0;
    // A program change and a channel pressure have one data byte; a second would be read as the
    // start of the next delta time.
    if (kind == 0xC0 || kind == 0xD0) return Raw(tick, Bytes{status, data1});
    return Raw(tick, Bytes{status, data1, data2});
}

SmfTrack& SmfTrack::Raw(uint32_t tick, const Bytes& bytes) {
    events_.push_back({tick, bytes});
    return *this;
}

SmfTrack& SmfTrack::Tempo(uint32_t tick, uint32_t microsecondsPerQuarter) {
    Bytes data;
    AppendBigEndian(data, microsecondsPerQuarter, 3);
    return Meta(tick, 0x51, data);
}

SmfTrack& SmfTrack::TimeSignature(uint32_t tick, uint8_t numerator, uint8_t power, uint8_t clocksPerClick,
                                  uint8_t notated32nds) {
    return Meta(tick, 0x58, Bytes{numerator, power, clocksPerClick, notated32nds});
}

SmfTrack& SmfTrack::KeySignature(uint32_t tick, int8_t sharps, uint8_t mode) {
    return Meta(tick, 0x59, Bytes{static_cast<uint8_t>(sharps), mode});
}

SmfTrack& SmfTrack::NoteOn(uint32_t tick, uint8_t channel, uint8_t note, uint8_t velocity) {
    return Channel(tick, static_cast<uint8_t>(0x90 | (channel & 0x0F)), note, velocity);
}

SmfTrack& SmfTrack::NoteOff(uint32_t tick, uint8_t channel, uint8_t note) {
    return Channel(tick, static_cast<uint8_t>(0x80 | (channel & 0x0F)), note, 0);
}

SmfTrack& SmfTrack::ControlChange(uint32_t tick, uint8_t channel, uint8_t controller, uint8_t value) {
    return Channel(tick, static_cast<uint8_t>(0xB0 | (channel & 0x0F)), controller, value);
}

SmfTrack& SmfTrack::ProgramChange(uint32_t tick, uint8_t channel, uint8_t program) {
    return Channel(tick, static_cast<uint8_t>(0xC0 | (channel & 0x0F)), program);
}

Bytes SmfTrack::Body() const {
    std::vector<const Event*> ordered;
    ordered.reserve(events_.size());
    for (const Event& event : events_) ordered.push_back(&event);
    std::stable_sort(ordered.begin(), ordered.end(), [](const Event* a, const Event* b) { return a->tick < b->tick; });
    Bytes body;
    uint32_t previous = 0;
    for (const Event* event : ordered) {
        // Sorted ticks never go back, so the unsigned difference cannot wrap. Events at 96 and 288
        // get the deltas 96 and 192; a gap of 2^28 ticks or more makes EncodeVlq throw.
        Append(body, EncodeVlq(event->tick - previous));
        Append(body, event->bytes);
        previous = event->tick;
    }
    return body;
}

SmfTrack& SmfWriter::AddTrack() {
    tracks_.emplace_back();
    // The chunk holds the track's index, not a pointer, so it stays right when the writer is
    // copied, and events added after this call still reach the file.
    chunks_.push_back({"MTrk", {}, static_cast<int>(tracks_.size() - 1)});
    return tracks_.back();
}

void SmfWriter::AddRawTrack(const Bytes& body) { chunks_.push_back({"MTrk", body}); }

void SmfWriter::AddChunk(const std::string& type, const Bytes& body) { chunks_.push_back({type, body}); }

Bytes SmfWriter::GetBytes() const {
    const auto tracks = std::count_if(chunks_.begin(), chunks_.end(), [](const Chunk& c) { return c.type == "MTrk"; });
    Bytes header;
    AppendBigEndian(header, format_, 2);
    // A count of 0 is one that was set as well; only a negative one means that the MTrk chunks are
    // counted, raw ones included.
    AppendBigEndian(header, static_cast<uint32_t>(trackCount_ >= 0 ? trackCount_ : tracks), 2);
    AppendBigEndian(header, division_, 2);
    Append(header, headerExtra_);
    Bytes out;
    AppendChunk(out, "MThd", header);
    for (const Chunk& chunk : chunks_) {
        AppendChunk(out, chunk.type, chunk.track >= 0 ? tracks_[static_cast<size_t>(chunk.track)].Body() : chunk.body);
    }
    return out;
}

void SmfWriter::Write(const std::string& path) const { zarn::WriteBinaryFile(GetBytes(), path); }

}  // namespace zarn::packaging
