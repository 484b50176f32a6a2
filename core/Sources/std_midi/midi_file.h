#pragma once
// A Standard MIDI File read into memory: its header and its track chunks.
// The input of show packaging; nothing writes MIDI files back.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "core/Sources/common/file_version.h"
#include "core/Sources/std_midi/midi_track.h"
#include "kit/ptr_containers.h"
#include "zarn_core_export.h"

namespace std_midi {

// The header chunk, numbers in host order.
struct ZARN_CORE_API MIDIFileHeader {
    char type[4] = {};
    // 6 in a standard file; longer headers are skipped past.
    uint32_t length = 0;
    // 0, 1 or 2; not checked.
    uint16_t format = 0;
    // The number of track chunks.
    uint16_t ntrks = 0;
    // Ticks per quarter note.
    uint16_t division = 0;

    std::string chunkType() const { return std::string(type, 4); }
    // "MIDIFileHeader( " and the 14 bytes of the chunk as signed hexadecimal numbers, then ")".
    void WriteString(std::ostream& out) const;
};

class ZARN_CORE_API MIDIFile {
public:
    // Opens the path (UTF-8, as it is) and reads the whole file. A file that
    // cannot be opened or ends early fails with the stream's failure
    // exception. MIDIFileError: "Not a valid midi file." without "MThd";
    // "SMPTE division not supported."; "<path> appears to be corrupted
    // because track count is set to zero." (also "... division is set to
    // zero." and "... holds no track chunk."). Chunks that are not "MTrk" are
    // skipped with their text in `warnings` and do not count toward the
    // header's track count; reading stops quietly at the end of the file on
    // a chunk boundary. Track errors pass unchanged.
    explicit MIDIFile(const std::string& path);
    // The same from a stream; `path` names the file in messages.
    MIDIFile(std::istream& in, const std::string& path);
    // Copies share the tracks.
    MIDIFile(const MIDIFile&) = default;
    MIDIFile& operator=(const MIDIFile&) = default;
    virtual ~MIDIFile();

    const std::string& GetFilename() const { return filename_; }
    const MIDIFileHeader& GetHeader() const { return header_; }
    uint16_t GetFormat() const { return header_.format; }
    // The header's track count.
    uint16_t GetTrackCount() const { return header_.ntrks; }
    uint16_t GetDivision() const { return header_.division; }
    // The longest track's length in ticks.
    uint32_t GetLength() const { return length_; }
    // The bytes the file's header and chunks took: what bounds the work of
    // building a song from it.
    uint64_t GetByteCount() const { return byteCount_; }
    const kit::ptr_vector<MIDITrack>& GetTracks() const { return tracks_; }
    // The first track of that exact name; MIDIFileError "<name> does not exist.".
    const MIDITrack& GetTrack(const std::string& name) const;
    // The first track's packets; std::out_of_range without tracks.
    const std::vector<MIDIPacket>& GetConductorPackets() const;

    // Writes nothing: MIDI files are only read.
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    // "MIDIFile(filename=..., format=1, ntrks=3, division=480)".
    void WriteString(std::ostream& out) const;
    void WriteStringTracks(std::ostream& out, int indent) const;
    void WriteStringAll(std::ostream& out, int indent) const;

private:
    void Read(std::istream& in);
    void ReadChunks(std::istream& in);

    std::string filename_;
    MIDIFileHeader header_;
    uint32_t length_ = 0;
    uint64_t byteCount_ = 0;
    kit::ptr_vector<MIDITrack> tracks_;
};

}  // namespace std_midi
