// Files that cannot become a song are refused in plain words; what a player
// tolerates is read.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "packaging/tests/strict_import.h"

namespace {

using testing::HasSubstr;
using zarn::packaging::Bytes;
using zarn::packaging::NormaliseMidiFile;
using zarn::packaging::SmfWriter;
using zarn::packaging::SongRefused;

// A plain two-track song: conductor and one note.
SmfWriter GoodSong(uint16_t division = 480, uint16_t format = 1) {
    // Division and format go into the header as given, which lets the cases below ask for values
    // that no song may have.
    SmfWriter midi(division, format);
    midi.AddTrack().TrackName("Song").Tempo(0, 500000).EndOfTrack(0);
    midi.AddTrack().TrackName("Flute").NoteOn(0, 0, 60, 100).NoteOff(480, 0, 60).EndOfTrack(480);
    return midi;
}

// Keeps the first `keep` bytes. `keep` must not exceed the size, or the end iterator would pass
// the end of the data.
Bytes Cut(const Bytes& bytes, size_t keep) { return Bytes(bytes.begin(), bytes.begin() + static_cast<long>(keep)); }

// Wraps the body in a track chunk as it stands, so it can hold events that the writer's own
// methods would not form. The body brings its own End of Track or goes without one.
Bytes OneTrack(const Bytes& body, uint16_t format = 1) {
    SmfWriter midi(480, format);
    midi.AddRawTrack(body);
    return midi.GetBytes();
}

TEST(Refusal, FilesThatCannotBeASongAreRefusedInWords) {
    // The cuts below follow the format's layout: the header chunk takes 14 bytes and a track's
    // chunk header 8. Keeping 10 bytes therefore ends in the header, 18 in the first track's chunk
    // header, and 30 among its events.
    const Bytes good = GoodSong().GetBytes();
    SmfWriter onlyControls(480);
    // A note-on with velocity 0 is a note-off in MIDI, so this track sounds nothing.
    onlyControls.AddTrack().TrackName("Song").ControlChange(0, 0, 7, 100).NoteOn(10, 0, 60, 0).EndOfTrack(10);
    // Port 17: past the 16 ports a show plays on.
    SmfWriter port17 = GoodSong();
    // The port event counts from 0, so 16 means port 17. The refusal counts the conductor among
    // the tracks: Song is 1, Flute 2 and Horn 3.
    port17.AddTrack().TrackName("Horn").Meta(0, 0x21, Bytes{16}).NoteOn(0, 3, 60, 100).EndOfTrack(10);
    SmfWriter pageNotesOnly(480);
    pageNotesOnly.AddTrack().TrackName("Song").EndOfTrack(0);
    // A track of this name holds the score's pages, so its note does not make the file a song.
    pageNotesOnly.AddTrack().TrackName("PDF").NoteOn(0, 0, 60, 100).EndOfTrack(10);
    // "cut short" is for a file that ends before its chunks do. "damaged" is for events that make
    // no sense within a whole chunk: 0x3C with no status before it, 0x90 where a data byte
    // belongs, a time step beyond the four bytes the format allows, or a text of 0x10 = 16 bytes
    // with only one left. For SMPTE, the top bit of the division 0xE728 marks time counted in
    // frames.
    const struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"empty", {}, "not a MIDI file"},
        {"a RIFF file", {'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}, "not a MIDI file"},
        {"cut inside the header", Cut(good, 10), "cut short"},
        {"cut inside a chunk header", Cut(good, 18), "cut short"},
        {"cut inside the first track", Cut(good, 30), "cut short"},
        {"cut inside the last event", Cut(good, good.size() - 2), "cut short"},
        {"a data byte where an event starts", OneTrack({0x00, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00}), "damaged"},
        {"a status byte inside a message", OneTrack({0x00, 0x90, 0x3C, 0x90, 0x00, 0xFF, 0x2F, 0x00}), "damaged"},
        {"a system byte as an event", OneTrack({0x00, 0xF8, 0x00, 0xFF, 0x2F, 0x00}), "damaged"},
        {"a time step of five bytes", OneTrack({0x80, 0x80, 0x80, 0x80, 0x00, 0x90, 0x3C, 0x40}), "damaged"},
        {"a meta event past the chunk's end", OneTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x01, 0x10, 'a'}), "damaged"},
        {"a note past the chunk's end", OneTrack({0x00, 0x90, 0x3C}), "damaged"},
        {"SMPTE time", GoodSong(0xE728).GetBytes(), "SMPTE"},
        {"zero ticks a quarter", GoodSong(0).GetBytes(), "damaged"},
        {"format 2", GoodSong(480, 2).GetBytes(), "format 2"},
        {"no note", onlyControls.GetBytes(), "no notes"},
        {"a track on a port past the show's", port17.GetBytes(),
         "Track 3 \"Horn\" plays on MIDI port 17, and a show plays on ports 1 to 16 only"},
        {"notes only on the page track", pageNotesOnly.GetBytes(), "no notes"},
        {"no track chunk", SmfWriter(480).GetBytes(), "no track"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            // Only SongRefused counts as a refusal. Any other exception leaves the loop uncaught
            // and fails the test.
            NormaliseMidiFile(c.bytes);
            ADD_FAILURE() << "not refused";
        } catch (const SongRefused& e) {
            // Checks a part of the message only, so the wording around it may change.
            EXPECT_THAT(e.what(), HasSubstr(c.says));
        }
    }
}

TEST(Refusal, WhatPlayersTolerateIsRead) {
    SmfWriter unknownChunk = GoodSong();
    unknownChunk.AddChunk("XFIH", {1, 2, 3});
    SmfWriter moreChunksThanSaid = GoodSong();
    // The only note is in the second track, so the count of 1 below proves that reading went on
    // past the number in the header.
    moreChunksThanSaid.SetTrackCount(1);
    SmfWriter fewerChunksThanSaid = GoodSong();
    // Three of the promised tracks are absent, but the chunks that are there are whole, so this is
    // not taken as cut short.
    fewerChunksThanSaid.SetTrackCount(5);
    SmfWriter longHeader = GoodSong();
    // Two more bytes make the header longer than the usual six, so the first track is found only
    // by following the length the header states.
    longHeader.SetHeaderExtra({0, 0});
    Bytes padded = GoodSong().GetBytes();
    // Three bytes are too few for another chunk header. After the last track they are passed over,
    // whereas a file ending inside its first track's chunk header is refused above.
    padded.insert(padded.end(), {0, 0, 0});
    // Running status, also across a meta event and system exclusive (the last
    // note-on has velocity 0); no End of Track.
    const Bytes running = OneTrack({0x00, 0x90, 0x3C, 0x40, 0x00, 0x3E, 0x40, 0x00, 0xFF, 0x06, 0x01, 'A',
                                    0x00, 0x40, 0x40, 0x00, 0xF0, 0x02, 0x7E, 0xF7, 0x60, 0x3C, 0x00},
                                   0);
    const Bytes longMeta = OneTrack([] {
        // The length is written seven bits a byte, high part first: 0x81 0x00 is 1 * 128 + 0 =
        // 128, the smallest that needs two bytes.
        Bytes body{0x00, 0xFF, 0x01, 0x81, 0x00};  // a text of 128 bytes
        body.insert(body.end(), 128, 'x');
        // The note comes after the text, so it is found only if the whole text was skipped, no
        // more and no less.
        body.insert(body.end(), {0x00, 0x90, 0x3C, 0x40, 0x00, 0xFF, 0x2F, 0x00});
        return body;
    }());
    const struct {
        const char* name;
        Bytes bytes;
        // Notes that sound, whether or not they are switched off. The running status case has keys
        // 0x3C, 0x3E and 0x40; its last event only releases 0x3C, so it counts 3.
        uint32_t notes;
    } cases[] = {
        {"an unknown chunk", unknownChunk.GetBytes(), 1},
        {"more chunks than the header says", moreChunksThanSaid.GetBytes(), 1},
        {"fewer chunks than the header says", fewerChunksThanSaid.GetBytes(), 1},
        {"a longer header", longHeader.GetBytes(), 1},
        {"padding after the last chunk", padded, 1},
        {"running status across meta and sysex, no End of Track", running, 3},
        {"a meta event longer than 127 bytes", longMeta, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const auto song = NormaliseMidiFile(c.bytes);
            EXPECT_EQ(song.noteCount, c.notes);
            // Being read is not enough: the normalised file must pass the strict import as well.
            packaging_test::ExpectImports(song.smf, c.name);
        } catch (const SongRefused& e) {
            // Caught here so that the reason is logged under the case's name and the remaining
            // cases still run.
            ADD_FAILURE() << "refused: " << e.what();
        }
    }
}

}  // namespace
