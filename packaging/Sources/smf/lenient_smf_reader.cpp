/*
 * Turns the bytes of a standard MIDI file into tracks of events at absolute ticks, forgiving some
 * untidiness but refusing real damage with SongRefused. ReadSmfLeniently checks the header, then
 * steps from chunk to chunk by their stated lengths and gives each track chunk to a fresh
 * TrackReader. The reader moves one pointer through that chunk, and its reads are checked against
 * the chunk's end, so one track cannot run into the next.
 */
#include "packaging/Sources/smf/lenient_smf_reader.h"

#include <cstring>

#include "packaging/Sources/normalise/normalised_song.h"

namespace zarn::packaging {
namespace {

constexpr size_t kChunkHeader = 8;

uint32_t BigEndian(const uint8_t* p, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

[[noreturn]] void Damaged(const std::string& what) { throw SongRefused("the file is damaged: " + what); }
[[noreturn]] void CutShort() { throw SongRefused("the file is cut short: it ends in the middle of a track"); }

// Reads one track chunk's events; `end` is the chunk's end, which the file holds whole.
class TrackReader {
public:
    TrackReader(const uint8_t* begin, const uint8_t* end, size_t number) : p_(begin), end_(end), number_(number) {}

    // Time steps add up to absolute ticks. The step before End of Track counts towards the length,
    // so silence after the last note is kept; without that event, the track ends at its last
    // event.
    SmfTrackData Read() {
        SmfTrackData track;
        uint64_t tick = 0;
        while (p_ < end_) {
            tick += Vlq();
            SmfEvent event;
            event.tick = tick;
            if (ReadEvent(event)) break;  // End of Track
            if (event.status != 0) track.events.push_back(std::move(event));
        }
        track.length = tick;
        return track;
    }

private:
    uint8_t Byte() {
        if (p_ >= end_) Damaged(Where() + "an event runs past the end of its track chunk");
        return *p_++;
    }

    std::string Where() const { return "track " + std::to_string(number_) + ": "; }

    uint32_t Vlq() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const uint8_t b = Byte();
            // Seven bits a byte, high bit meaning more follow: 0x81 0x48 gives (1 << 7) | 0x48 =
            // 200.
            value = (value << 7) | (b & 0x7F);
            if (!(b & 0x80)) return value;
        }
        Damaged(Where() + "a length or time step of more than four bytes");
    }

    // A length read from the file, bounded by the bytes left in the chunk.
    size_t Length() {
        const uint32_t length = Vlq();
        // Checked before the pointer moves, so the callers can take this many bytes from p_
        // without a further test.
        if (length > static_cast<size_t>(end_ - p_)) Damaged(Where() + "an event runs past the end of its track chunk");
        return length;
    }

    uint8_t DataByte() {
        const uint8_t b = Byte();
        if (b & 0x80) Damaged(Where() + "a status byte where a data byte is needed");
        return b;
    }

    // True at End of Track; an event that gives nothing keeps status 0.
    bool ReadEvent(SmfEvent& event) {
        const uint8_t first = Byte();
        if (first == 0xFF) {
            // data1 holds the meta type and text the raw payload, which may contain zero bytes.
            event.status = 0xFF;
            event.data1 = Byte();
            const size_t length = Length();
            event.text.assign(reinterpret_cast<const char*>(p_), length);
            p_ += length;
            return event.data1 == 0x2F;
        }
        if (first == 0xF0 || first == 0xF7) {
            event.status = 0xF0;
            event.data1 = first;
            const size_t length = Length();
            event.text.assign(reinterpret_cast<const char*>(p_), length);
            p_ += length;
            return false;
        }
        uint8_t status = first;
        if (first < 0x80) {
            if (running_ == 0) Damaged(Where() + "a data byte where an event should start");
            status = running_;
            // Running status: in 90 3C 40 00 3E 40, the 3E after the time step 00 reuses 0x90.
            // Stepping back lets DataByte read 3E again as data1. Meta and sysex events return
            // earlier and leave running_ as it was.
            --p_;
        } else if (first >= 0xF0) {
            Damaged(Where() + "a byte that starts no event");
        }
        running_ = status;
        event.status = status;
        event.data1 = DataByte();
        const uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) carry one data byte; reading a second
        // would swallow the next time step.
        if (kind != 0xC0 && kind != 0xD0) event.data2 = DataByte();
        return false;
    }

    const uint8_t* p_;
    const uint8_t* end_;
    size_t number_;
    uint8_t running_ = 0;
};

}  // namespace

SmfData ReadSmfLeniently(const std::vector<uint8_t>& bytes) {
    const uint8_t* p = bytes.data();
    const uint8_t* const end = p + bytes.size();
    if (bytes.size() < 4 || std::memcmp(p, "MThd", 4) != 0) throw SongRefused("it is not a MIDI file");
    if (bytes.size() < 14) throw SongRefused("the file is cut short: it ends inside its header");
    const uint32_t headerLength = BigEndian(p + 4, 4);
    if (headerLength < 6) Damaged("its header is too short");
    // The size is at least 14 here, so the subtraction cannot wrap.
    if (headerLength > bytes.size() - kChunkHeader) throw SongRefused("the file is cut short: it ends inside its header");
    SmfData file;
    file.format = static_cast<uint16_t>(BigEndian(p + 8, 2));
    const uint32_t declaredTracks = BigEndian(p + 10, 2);
    file.division = static_cast<uint16_t>(BigEndian(p + 12, 2));
    if (file.format == 2) throw SongRefused("it is a format 2 file (separate patterns), which cannot be a song");
    if (file.format > 2) Damaged("its header names format " + std::to_string(file.format));
    if (file.division & 0x8000) throw SongRefused("its time is counted in SMPTE frames, not in beats");
    if (file.division == 0) Damaged("its header gives 0 ticks per quarter note");
    // A header longer than 6 bytes is skipped whole, its extra bytes unread.
    p += kChunkHeader + headerLength;

    size_t chunks = 0;
    while (p < end) {
        const size_t left = static_cast<size_t>(end - p);
        // Past the declared tracks, bytes that hold no whole chunk are padding.
        const bool required = chunks < declaredTracks;
        if (left < kChunkHeader) {
            if (required) CutShort();
            break;
        }
        const uint32_t length = BigEndian(p + 4, 4);
        // Compared with what is left, not added to p, so a huge stated length cannot overflow the
        // pointer.
        if (length > left - kChunkHeader) {
            if (required) CutShort();
            break;
        }
        const uint8_t* body = p + kChunkHeader;
        if (std::memcmp(p, "MTrk", 4) == 0) {
            file.tracks.push_back(TrackReader(body, body + length, file.tracks.size() + 1).Read());
        }
        ++chunks;
        // Goes by the stated length, not by where the reader stopped, so bytes after End of Track
        // are passed over, as are chunks of other types.
        p = body + length;
    }
    if (file.tracks.empty()) throw SongRefused("it holds no track");
    return file;
}

}  // namespace zarn::packaging
