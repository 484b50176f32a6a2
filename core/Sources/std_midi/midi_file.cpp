/*
 * Reads a Standard MIDI File into a header and a list of tracks, and prints them. The path
 * constructor loads the whole file into memory first; both constructors then go through Read,
 * which counts the bytes taken and adds the file name to stream failures. ReadChunks checks the
 * header before it hands each chunk to MIDITrack. A file object that finishes construction holds
 * at least one track.
 */
#include "core/Sources/std_midi/midi_file.h"

#include <cstring>
#include <fstream>
#include <iostream>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/byte_streams.h"
#include "core/Sources/import/warnings.h"
#include "core/Sources/std_midi/midi_errors.h"
#include "core/Sources/std_midi/stream_bytes.h"

namespace std_midi {
namespace {

constexpr uint32_t kStandardHeaderLength = 6;

// Shifts each byte in from the right, so 0x01 0xE0 gives 256 + 224 = 480 whatever the host's byte
// order. At most four bytes fit the result.
uint32_t ReadBigEndian(std::istream& in, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | detail::ReadByte(in);
    return value;
}

void Tabs(std::ostream& out, int count) {
    for (int i = 0; i < count; ++i) out << '\t';
}

std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    try {
        std::ifstream file;
        // With this mask a failed open, seek or read throws at once, and the catch below replaces
        // the library's text with one that names the path.
        file.exceptions(std::ios::failbit | std::ios::badbit);
        file.open(path, std::ios::binary);
        file.seekg(0, std::ios::end);
        const std::streamoff size = file.tellg();
        file.seekg(0, std::ios::beg);
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        file.read(reinterpret_cast<char*>(bytes.data()), size);
        return bytes;
    } catch (const std::ios_base::failure&) {
        throw std::ios_base::failure(path + ": cannot be opened or read");
    }
}

}  // namespace

void MIDIFileHeader::WriteString(std::ostream& out) const {
    uint8_t bytes[14];
    std::memcpy(bytes, type, 4);
    std::memcpy(bytes + 4, &length, 4);
    std::memcpy(bytes + 8, &format, 2);
    std::memcpy(bytes + 10, &ntrks, 2);
    std::memcpy(bytes + 12, &division, 2);
    const auto flags = out.flags();
    out << "MIDIFileHeader( " << std::hex << std::showbase;
    // The signed cast extends the top bit: 0x4D prints as 0x4d, but 0xE0 as 0xffffffe0.
    for (uint8_t byte : bytes) out << int{static_cast<int8_t>(byte)} << " ";
    out << ")";
    out.flags(flags);
}

MIDIFile::MIDIFile(const std::string& path) : filename_(path) {
    const std::vector<uint8_t> bytes = ReadWholeFile(path);
    zarn::ByteInStream in(bytes);
    Read(in);
}

MIDIFile::MIDIFile(std::istream& in, const std::string& path) : filename_(path) { Read(in); }

MIDIFile::~MIDIFile() = default;

void MIDIFile::Read(std::istream& in) {
    try {
        // The start is subtracted because a caller's stream may already stand past its first byte.
        const uint32_t start = detail::Offset(in);
        ReadChunks(in);
        byteCount_ = detail::Offset(in) - start;
    } catch (const std::ios_base::failure& error) {
        throw std::ios_base::failure(filename_ + ": " + error.what());
    }
    // ReadChunks has refused a track count of zero, so this file ends after its header or holds
    // only chunks of other types.
    if (tracks_.empty()) throw MIDIFileError(filename_ + " appears to be corrupted because it holds no track chunk.");
}

void MIDIFile::ReadChunks(std::istream& in) {
    for (char& c : header_.type) c = static_cast<char>(detail::ReadByte(in));
    header_.length = ReadBigEndian(in, 4);
    header_.format = static_cast<uint16_t>(ReadBigEndian(in, 2));
    header_.ntrks = static_cast<uint16_t>(ReadBigEndian(in, 2));
    header_.division = static_cast<uint16_t>(ReadBigEndian(in, 2));
    // The type is checked after all 14 bytes are read, so a shorter file fails as a stream failure
    // whatever its type.
    if (header_.chunkType() != "MThd") throw MIDIFileError("Not a valid midi file.");
    if (header_.division & 0x8000) throw MIDIFileError("SMPTE division not supported.");
    if (header_.ntrks == 0) {
        throw MIDIFileError(filename_ + " appears to be corrupted because track count is set to zero.");
    }
    // Every tick computation divides by the division.
    if (header_.division == 0) {
        throw MIDIFileError(filename_ + " appears to be corrupted because division is set to zero.");
    }
    // Format, track count and division fill the six standard bytes; the rest must be passed over
    // for the next read to start on a chunk.
    if (header_.length > kStandardHeaderLength) detail::Skip(in, header_.length - kStandardHeaderLength);

    uint16_t trackId = 0;
    // The id moves on only when a track is kept, so it equals the track's index in the list. Each
    // pass consumes at least a chunk's eight bytes of type and length or throws, so the loop ends.
    while (trackId < header_.ntrks && zarn::BytesLeft(in) > 0) {
        try {
            auto track = std::make_shared<MIDITrack>(in, trackId);
            if (track->GetLength() > length_) length_ = track->GetLength();
            tracks_.push_back(std::move(track));
            ++trackId;
        } catch (const UnrecognizedTrackID& error) {
            // MIDITrack has already moved past the chunk when it throws this, so the next pass
            // starts at the following one.
            warnings << error.what() << "\n";
        }
    }
}

const MIDITrack& MIDIFile::GetTrack(const std::string& name) const {
    for (const auto& track : tracks_) {
        if (track->GetTrackName() == name) return *track;
    }
    throw MIDIFileError(name + " does not exist.");
}

const std::vector<MIDIPacket>& MIDIFile::GetConductorPackets() const { return tracks_.at(0)->GetPackets(); }

void MIDIFile::WriteBinary(std::ostream&, const cmn::FileVersion&) const {}

void MIDIFile::WriteString(std::ostream& out) const {
    out << "MIDIFile(filename=" << filename_ << ", format=" << header_.format << ", ntrks=" << header_.ntrks
        << ", division=" << header_.division << ")";
}

void MIDIFile::WriteStringTracks(std::ostream& out, int indent) const {
    Tabs(out, indent);
    WriteString(out);
    out << std::endl;
    for (const auto& track : tracks_) {
        Tabs(out, indent + 1);
        track->WriteString(out);
        out << std::endl;
    }
    std::cout << std::endl;
}

void MIDIFile::WriteStringAll(std::ostream& out, int indent) const {
    Tabs(out, indent);
    WriteString(out);
    out << std::endl;
    for (const auto& track : tracks_) {
        track->WriteStringPackets(out, indent + 1);
        out << std::endl;
    }
}

}  // namespace std_midi
