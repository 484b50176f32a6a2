/*
 * Parses one track chunk into packets, one for each run of events that share a tick. The
 * constructor checks the chunk's type and length, then alternates between reading a delta time and
 * calling ReadEvent, which adds at most one message to the open packet. ReadEvent keeps running
 * status in the object between calls, so events must be read in file order. The track name is
 * taken last, from the finished first packet.
 */
#include "core/Sources/std_midi/midi_track.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/std_midi/midi_errors.h"
#include "core/Sources/std_midi/stream_bytes.h"
#include "core/Sources/std_midi/variable_int.h"
#include "kit/format.h"

namespace std_midi {
namespace {

constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kEndOfTrack = 0x2F;
constexpr uint8_t kTrackName = 0x03;

uint32_t ReadBigEndian32(std::istream& in) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = (value << 8) | detail::ReadByte(in);
    return value;
}

void Tabs(std::ostream& out, int count) {
    for (int i = 0; i < count; ++i) out << '\t';
}

}  // namespace

MIDITrack::MIDITrack(std::istream& in, uint16_t trackId) : trackId_(trackId) {
    char type[5] = {};
    for (int i = 0; i < 4; ++i) type[i] = static_cast<char>(detail::ReadByte(in));
    const uint32_t chunkLength = ReadBigEndian32(in);
    if (std::strcmp(type, "MTrk") != 0) {
        // Skipping before the throw leaves the stream at the next chunk, so the caller can catch
        // the error and go on.
        detail::Skip(in, chunkLength);
        throw UnrecognizedTrackID(std::string("Unrecognized track_id ") + type +
                                  kit::format("at %u", detail::Offset(in)));
    }
    // A chunk that claims more bytes than the file holds is damaged: refused
    // before its events, so a cut file costs no work on what it declares.
    if (chunkLength > zarn::BytesLeft(in)) {
        throw MIDITrackError(kit::format("Track %u declares %u bytes, but the file ends %llu bytes after %u",
                                         unsigned{trackId_}, chunkLength,
                                         static_cast<unsigned long long>(zarn::BytesLeft(in)), detail::Offset(in)));
    }
    // The sum is made in 64 bits because offset plus length can pass 2^32.
    const uint64_t end = uint64_t{detail::Offset(in)} + chunkLength;
    // Reading a delta time here would take bytes of the next chunk.
    if (chunkLength == 0) return;

    uint64_t length = read_variable_int(in);
    MIDIPacket packet(static_cast<uint32_t>(length));
    bool endOfTrack = ReadEvent(in, packet);
    while (!endOfTrack && detail::Offset(in) < end) {
        const uint32_t delta = read_variable_int(in);
        // A zero delta adds its event to the open packet. Deltas 0, 0, 96, 0 give two packets of
        // two events each, with delta times 0 and 96, and a length of 96.
        if (delta != 0) {
            length += delta;
            if (length > std::numeric_limits<uint32_t>::max()) {
                throw MIDITrackError(kit::format("Track %u is longer than 2^32 - 1 ticks at %u", unsigned{trackId_},
                                                 detail::Offset(in)));
            }
            packets_.push_back(std::move(packet));
            packet = MIDIPacket(delta);
        }
        endOfTrack = ReadEvent(in, packet);
    }
    // The loop stores a packet only when the next one begins, so the last is still open here.
    packets_.push_back(std::move(packet));
    length_ = static_cast<uint32_t>(length);

    const uint64_t position = detail::Offset(in);
    // The loop tests the end only between events, so an event that crosses it shows up here.
    // Without this check the unsigned subtraction below would wrap.
    if (position > end) {
        throw MIDITrackError(kit::format("Track %u: an event runs past the end of its chunk at %llu",
                                         unsigned{trackId_}, static_cast<unsigned long long>(end)));
    }
    // Bytes after End of Track belong to the chunk.
    detail::Skip(in, end - position);

    // At least one packet has been stored by now, so front() is valid. Two track names in that
    // packet make meta_filter throw std::runtime_error.
    if (const auto name = packets_.front().meta_filter(kTrackName)) trackName_ = name->message();
}

bool MIDITrack::ReadEvent(std::istream& in, MIDIPacket& packet) {
    // The byte is only peeked at because VoiceMessage(in) reads its own status, and under running
    // status this byte is already data1.
    const uint8_t status = detail::PeekByte(in);
    if (status == kMeta) {
        running_ = false;
        const auto message = read_meta_message(in);
        const bool endOfTrack = message && message->status() == kEndOfTrack;
        packet.add_message(message);
        return endOfTrack;
    }
    if (status == 0xF0 || status == 0xF7) {
        running_ = false;
        detail::ReadByte(in);
        // The payload is dropped and nothing joins the packet, but the event's delta time still
        // counts, so a packet may hold no messages.
        detail::Skip(in, read_variable_int(in));
        return false;
    }
    // 0x80 to 0xEF: the channel voice messages, whose kinds are the high
    // nibbles 0x8 to 0xE (sb::voice_status_bytes); a test of the range spares
    // every event a set lookup.
    if (status >= 0x80 && status < 0xF0) {
        // Only the kind is kept: 0x93 becomes 0x90.
        runningStatus_ = static_cast<uint8_t>(status & 0xF0);
        running_ = true;
        packet.add_message(VoiceMessage(in));
        return false;
    }
    if (status < 0x80 && running_) {
        // After 0x90 0x3C 0x64, a delta time and then 0x3C 0x00 read as another NoteOn with data1
        // 60 and data2 0.
        packet.add_message(VoiceMessage(in, runningStatus_));
        return false;
    }
    // The status byte was only peeked at, so the offset is still its own.
    throw UnknownStatusByte(kit::format("Unknown status byte: %#X at %u", unsigned{status}, detail::Offset(in)));
}

void MIDITrack::WriteString(std::ostream& out) const {
    out << "MIDITrack("
        << "track_id=" << trackId_ << ", "
        << "track name = " << trackName_ << ", "
        << "packet_count=" << packets_.size() << ")";
}

void MIDITrack::WriteStringPackets(std::ostream& out, int indent) const {
    Tabs(out, indent);
    WriteString(out);
    out << std::endl;
    for (const MIDIPacket& packet : packets_) {
        packet.WriteString(out, indent + 1);
        out << std::endl;
    }
}

}  // namespace std_midi
