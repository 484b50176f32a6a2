// The Standard MIDI File reader: quantities, events, packets, tracks and
// files, good and damaged, all built with the SMF writer.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/common/file_version.h"
#include "core/Sources/std_midi/meta_message.h"
#include "core/Sources/std_midi/midi_errors.h"
#include "core/Sources/std_midi/midi_file.h"
#include "core/Sources/std_midi/variable_int.h"
#include "core/tests/midi_import/import_test_support.h"

namespace {

using namespace import_test;
using std_midi::MIDIFile;
using std_midi::VoiceMessage;

// Builds small MIDI files from raw bytes or writer calls, reads them back, and compares tracks,
// packets and error texts with exact values. The file tests share one path: a Files object writes
// the bytes to a temporary folder and the MIDIFile constructor parses them at once, so damage
// surfaces as an exception from that constructor. Expected offsets count from the start of the
// file and shift when the bytes before them change. The quantity and meta message functions are
// also called directly on string streams, without a file.
std::string ToString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::vector<VoiceMessage> Voices(const std_midi::MIDIPacket& packet) {
    return {packet.voice_messages().begin(), packet.voice_messages().end()};
}

TEST(VariableLengthQuantity, ValuesAndTheFourByteLimit) {
    struct Case {
        Bytes bytes;
        uint32_t value;
    };
    // Each byte gives seven bits, and its high bit says that another byte follows: 0x81 0x00 is 1
    // * 128 + 0 = 0x80. Four bytes therefore end at 28 bits, the largest value in the table.
    const Case cases[] = {
        {{0x00}, 0},
        {{0x7F}, 0x7F},
        {{0x81, 0x00}, 0x80},
        {{0x81, 0x80, 0x80, 0x00}, 0x200000},
        {{0xFF, 0xFF, 0xFF, 0x7F}, (1u << 28) - 1},
    };
    for (const Case& c : cases) {
        // The extra text shows that reading stops at the byte with a clear high bit and not at the
        // end of the stream; the position must then equal the length of the encoding.
        std::istringstream in(ToString(c.bytes) + "tail");
        EXPECT_EQ(std_midi::read_variable_int(in), c.value);
        EXPECT_EQ(in.tellg(), static_cast<std::streamoff>(c.bytes.size()));
        // The writer's encoding reads back to the same value.
        EXPECT_EQ(zarn::packaging::EncodeVlq(c.value), c.bytes);
    }
    std::istringstream tooLong(ToString({0x01, 0x80, 0x80, 0x80, 0x80, 0x00}));
    // Skipping one byte moves the quantity to offset 1, which shows that the error names where the
    // quantity starts and not the byte that broke the limit.
    tooLong.get();
    try {
        std_midi::read_variable_int(tooLong);
        FAIL() << "a fifth byte was accepted";
    } catch (const std_midi::StdMIDIError& error) {
        EXPECT_STREQ(error.what(), "VARIABLE-LENGTH QUANTITY has more than 4 bytes at 1");
    }
    // Both bytes announce a successor that never comes. Running out of input is a stream failure,
    // a different type from the length error above.
    std::istringstream cut(ToString({0x81, 0x80}));
    EXPECT_THROW(std_midi::read_variable_int(cut), std::ios_base::failure);
}

// True for E and for classes derived from it. Being a plain function, it fits the pointer column
// of the case table, so each row can name its own exception type.
template <class E>
bool Is(const std::exception& error) {
    return dynamic_cast<const E*>(&error) != nullptr;
}

// Offsets follow from the 14-byte header and the 8-byte chunk head before the data. After a meta
// event at 23 to 25 and a delta at 26, the stray 0x3C lies at 27; it is refused because meta
// events and system exclusive end running status. A bad meta type is reported at the type byte,
// 24, and a bad length at the length byte, 25.
TEST(TrackReader, DamagedEventsNameTheirOffset) {
    struct Case {
        const char* name;
        Bytes body;
        bool (*isExpectedType)(const std::exception&);
        std::string message;
    };
    // The first track's data starts at offset 22.
    const Case cases[] = {
        {"delta of five bytes",
         {0x80, 0x80, 0x80, 0x80, 0x00},
         Is<std_midi::StdMIDIError>,
         "VARIABLE-LENGTH QUANTITY has more than 4 bytes at 22"},
        {"data byte after a meta event",
         {0x00, 0xFF, 0x03, 0x00, 0x00, 0x3C, 0x40},
         Is<std_midi::UnknownStatusByte>,
         "Unknown status byte: 0X3C at 27"},
        {"data byte after system exclusive",
         {0x00, 0xF0, 0x01, 0xF7, 0x00, 0x3C, 0x40},
         Is<std_midi::UnknownStatusByte>,
         "Unknown status byte: 0X3C at 27"},
        {"data byte without any status",
         {0x00, 0x40, 0x40},
         Is<std_midi::UnknownStatusByte>,
         "Unknown status byte: 0X40 at 23"},
        {"system real-time byte", {0x00, 0xF8}, Is<std_midi::UnknownStatusByte>, "Unknown status byte: 0XF8 at 23"},
        {"unknown meta type",
         {0x00, 0xFF, 0x21, 0x01, 0x00},
         Is<std_midi::MetaMessageError>,
         "Invalid Meta Message Type: 0X21 at 24"},
        {"tempo of two bytes",
         {0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1},
         Is<std_midi::MetaMessageError>,
         "Invalid Meta Message length: 0X2 at 25"},
        {"time signature of three bytes",
         {0x00, 0xFF, 0x58, 0x03, 0x04, 0x02, 0x18},
         Is<std_midi::MetaMessageError>,
         "Invalid Meta Message length: 0X3 at 25"},
        {"empty key signature",
         {0x00, 0xFF, 0x59, 0x00},
         Is<std_midi::MetaMessageError>,
         "Invalid Meta Message length: 0 at 25"},
        {"two track names in the first packet",
         {0x00, 0xFF, 0x03, 0x01, 'A', 0x00, 0xFF, 0x03, 0x01, 'B', 0x00, 0xFF, 0x2F, 0x00},
         Is<std::runtime_error>,
         "Found multiple messages of status 3\n1. TrackName(status=0x3, length=1, string=A)\n"
         "2. TrackName(status=0x3, length=1, string=B)\n"},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files.Write("damaged.mid", OneRawTrack(c.body));
        try {
            MIDIFile file(path);
            ADD_FAILURE() << "read without error";
        } catch (const std::exception& error) {
            EXPECT_TRUE(c.isExpectedType(error)) << error.what();
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(TrackReader, PacketsByDeltaTime) {
    struct Case {
        const char* name;
        Bytes body;
        std::vector<uint32_t> deltas;
        uint32_t length;
        // The voice messages of the first packet.
        std::vector<VoiceMessage> firstVoices;
    };
    // In the zero-delta row, 0x60 opens a second packet, the following 0x00 joins it, and 0x83
    // 0x00 is 3 * 128 = 0x180, so the length is 0x60 + 0x180 = 0x1E0. End of Track adds its own
    // delta even when no other event shares its packet. The program change is padded with a zero
    // second data byte, and the status bytes 0x95 and 0xC7 come back as 0x90 and 0xC0.
    const Case cases[] = {
        {"running status: two NoteOns in one packet",
         {0x00, 0x90, 0x3C, 0x64, 0x00, 0x62, 0x64, 0x00, 0xFF, 0x2F, 0x00},
         {0},
         0,
         {{0x90, 0x3C, 0x64}, {0x90, 0x62, 0x64}}},
        {"controllers first, in reverse reading order",
         {0x00, 0xB0, 0x01, 0x0A, 0x00, 0x90, 0x3C, 0x64, 0x00, 0xB0, 0x02, 0x0B, 0x00, 0xFF, 0x2F, 0x00},
         {0},
         0,
         {{0xB0, 0x02, 0x0B}, {0xB0, 0x01, 0x0A}, {0x90, 0x3C, 0x64}}},
        {"the channel of the file is dropped; a program change has one data byte",
         {0x00, 0x95, 0x3C, 0x64, 0x00, 0xC7, 0x05, 0x00, 0xFF, 0x2F, 0x00},
         {0},
         0,
         {{0xC0, 0x05, 0x00}, {0x90, 0x3C, 0x64}}},
        {"a zero delta joins the packet; others start one",
         {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00, 0x00, 0x90, 0x3E, 0x64, 0x83, 0x00, 0xFF, 0x2F, 0x00},
         {0, 0x60, 0x180},
         0x1E0,
         {{0x90, 0x3C, 0x64}}},
        {"no End of Track: the last packet is kept",
         {0x00, 0x90, 0x3C, 0x64, 0x60, 0x80, 0x3C, 0x00},
         {0, 0x60},
         0x60,
         {{0x90, 0x3C, 0x64}}},
        {"a leading delta counts toward the length", {0x81, 0x40, 0xFF, 0x2F, 0x00}, {0xC0}, 0xC0, {}},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MIDIFile file = files.Read("packets.mid", OneRawTrack(c.body));
        const auto& packets = file.GetTracks().at(0)->GetPackets();
        std::vector<uint32_t> deltas;
        for (const auto& packet : packets) deltas.push_back(packet.delta_time());
        EXPECT_EQ(deltas, c.deltas);
        EXPECT_EQ(file.GetTracks().at(0)->GetLength(), c.length);
        EXPECT_EQ(file.GetLength(), c.length);
        EXPECT_EQ(Voices(packets.front()), c.firstVoices);
    }
}

// Beside the packet's own order, its messages as the file gives them: a
// note released before the pedal goes down, a program after its note.
TEST(TrackReader, PacketsAlsoKeepTheReadingOrder) {
    // All events have delta 0 and so fall into one packet, where the two orders can be compared.
    const Bytes body{0x00, 0x80, 0x3C, 0x00, 0x00, 0xB0, 0x40, 0x7F, 0x00, 0x90, 0x3E, 0x64,
                     0x00, 0xC0, 0x05,       0x00, 0xB0, 0x07, 0x64, 0x00, 0xFF, 0x2F, 0x00};
    Files files;
    const MIDIFile file = files.Read("as-read.mid", OneRawTrack(body));
    const auto& packet = file.GetTracks().at(0)->GetPackets().front();
    EXPECT_EQ(packet.voice_messages_as_read(),
              (std::vector<VoiceMessage>{{0x80, 0x3C, 0x00}, {0xB0, 0x40, 0x7F}, {0x90, 0x3E, 0x64}, {0xC0, 0x05, 0x00},
                                         {0xB0, 0x07, 0x64}}));
    // Controllers and program changes go to the front one by one, which reverses them, while notes
    // keep their order behind them. Reading controller 0x40, the program, then controller 7 thus
    // gives controller 7, the program, controller 0x40, followed by the note off and the note on.
    EXPECT_EQ(Voices(packet), (std::vector<VoiceMessage>{{0xB0, 0x07, 0x64}, {0xC0, 0x05, 0x00}, {0xB0, 0x40, 0x7F},
                                                         {0x80, 0x3C, 0x00}, {0x90, 0x3E, 0x64}}));
}

TEST(TrackReader, TrackNamesAndEndOfTrack) {
    Files files;
    SmfWriter midi(480);
    midi.AddTrack().EndOfTrack(0);
    midi.AddTrack().TrackName("Piano").Meta(0, 0x03, std::string()).EndOfTrack(10);
    midi.AddTrack().NoteOn(0, 0, 60, 1).TrackName("Late").EndOfTrack(5);
    // Bytes after End of Track still belong to the chunk and are skipped.
    midi.AddRawTrack({0x00, 0xFF, 0x2F, 0x00, 0x01, 0x02, 0x03});
    midi.AddTrack().Meta(0, 0x03, "Last").EndOfTrack(2);

    EXPECT_THROW(files.Read("names.mid", midi), std::runtime_error);  // two names in one packet

    SmfWriter good(480);
    good.AddTrack().EndOfTrack(0);
    // Writer positions are absolute ticks: the name at tick 3 opens a second packet after the note
    // at tick 0.
    good.AddTrack().NoteOn(0, 0, 60, 1).Meta(3, 0x03, "Late").EndOfTrack(3);
    good.AddRawTrack({0x00, 0xFF, 0x2F, 0x00, 0x01, 0x02, 0x03});
    // This track is found only if reading resumes at the declared end of the chunk before it, past
    // the three loose bytes.
    good.AddTrack().TrackName("Last").EndOfTrack(2);
    const MIDIFile file = files.Read("names.mid", good);
    ASSERT_EQ(file.GetTracks().size(), 4u);
    const auto& onlyEnd = *file.GetTracks()[0];
    // End of Track is itself kept as a meta message, so a track with nothing else still has one
    // packet.
    ASSERT_EQ(onlyEnd.GetPackets().size(), 1u);
    ASSERT_EQ(onlyEnd.GetPackets()[0].meta_messages().size(), 1u);
    EXPECT_EQ(onlyEnd.GetPackets()[0].meta_messages()[0]->status(), 0x2F);
    EXPECT_EQ(onlyEnd.GetTrackName(), "");
    // A name in a later packet is not the track's name.
    EXPECT_EQ(file.GetTracks()[1]->GetTrackName(), "");
    EXPECT_EQ(file.GetTracks()[3]->GetTrackName(), "Last");
    EXPECT_EQ(file.GetTracks()[3]->GetTrackId(), 3);
    // The addresses match, so the lookup hands out the track held by the file and not a copy.
    EXPECT_EQ(&file.GetTrack("Last"), file.GetTracks()[3].get());
    try {
        file.GetTrack("Oboe");
        FAIL();
    } catch (const std_midi::MIDIFileError& error) {
        EXPECT_STREQ(error.what(), "Oboe does not exist.");
    }
}

TEST(TrackReader, MetaLengthsAreVariableLengthQuantities) {
    ClearWarnings();
    const std::string marker128(128, 'm');
    const std::string text300(300, 't');
    SmfWriter midi(480);
    midi.AddTrack().Marker(0, marker128).Meta(10, 0x01, text300).NoteOn(20, 0, 60, 100).EndOfTrack(30);
    Files files;
    const MIDIFile file = files.Read("long.mid", midi);
    const auto& packets = file.GetTracks()[0]->GetPackets();
    // Events at four ticks give four packets. The one at tick 10 stays although its text is
    // dropped, so its delta is not lost.
    ASSERT_EQ(packets.size(), 4u);
    const auto marker = packets[0].meta_filter(0x06);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->message(), marker128);
    EXPECT_EQ(marker->length(), 128);
    // The 300-byte text cannot be held: skipped with a warning, the rest read on.
    EXPECT_TRUE(packets[1].meta_messages().empty());
    EXPECT_EQ(Voices(packets[2]), (std::vector<VoiceMessage>{{0x90, 60, 100}}));
    // 157 is the type byte of the text: the marker's data fills 27 to 154, then come the delta at
    // 155 and 0xFF at 156.
    EXPECT_EQ(Warnings(), "Skipped Text meta event of 300 bytes at 157: longer than 255 bytes.\n");

    // A message of 200 bytes is written with a two-byte length and reads back equal.
    std_midi::Marker written;
    written.message(std::string(200, 'x'));
    std::ostringstream out;
    written.WriteBinary(out, cmn::FileVersion(1, 0));
    // 200 is 1 * 128 + 72, hence the length bytes 0x81 0x48.
    EXPECT_EQ(out.str().substr(0, 4), std::string("\xFF\x06\x81\x48", 4));
    std::istringstream in(out.str());
    const auto read = std_midi::read_meta_message(in);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(*read, written);
    // A text the length byte cannot count is refused, not cut.
    EXPECT_THROW(written.message(std::string(256, 'y')), std::length_error);
    // The refused call leaves the earlier message in place.
    EXPECT_EQ(written.message(), std::string(200, 'x'));
}

TEST(TrackReader, MetaMessageKindsAndTheirData) {
    SmfWriter midi(480);
    midi.AddTrack().Tempo(0, 0x07A120).TimeSignature(0, 6, 3, 36, 8).KeySignature(0, -3, 1).EndOfTrack(0);
    Files files;
    const MIDIFile file = files.Read("meta.mid", midi);
    const auto& packet = file.GetTracks()[0]->GetPackets()[0];
    EXPECT_EQ(packet.meta_filter(0x51)->microseconds(), 500000u);
    const auto meter = packet.meta_filter(0x58);
    EXPECT_EQ(meter->numerator(), 6);
    // The denominator is kept as the power of two from the file: 3 stands for eighth notes, so
    // this meter is 6/8.
    EXPECT_EQ(meter->denominator(), 3);
    EXPECT_EQ(meter->clocksPerClick(), 36);
    EXPECT_EQ(meter->notated32nds(), 8);
    const auto key = packet.meta_filter(0x59);
    // The data byte is signed: three flats come back as -3, not 253.
    EXPECT_EQ(key->sharps(), -3);
    EXPECT_EQ(key->mode(), 1);
    // A type the packet does not hold gives null, so callers must test the result before using it.
    EXPECT_EQ(packet.meta_filter(0x06), nullptr);
    std::ostringstream text;
    key->WriteString(text);
    EXPECT_EQ(text.str(), "KeySignature(status=0x59, length=2, sharps=-3, mode=1, name=C Minor)");

    EXPECT_EQ(std_midi::create_meta_message(0x58)->length(), 4);
    try {
        std_midi::create_meta_message(0x21);
        FAIL();
    } catch (const std_midi::MetaMessageError& error) {
        // No stream is involved here, so the text lacks the offset that appears when the same type
        // is met in a file.
        EXPECT_STREQ(error.what(), "Invalid Meta Message Type: 0X21");
    }
}

TEST(FileReader, ChunksHeaderAndTrackCount) {
    ClearWarnings();
    Files files;
    SmfWriter midi(96);
    midi.SetHeaderExtra({0xAA, 0xBB});  // a header of length 8: the extra bytes are skipped
    midi.AddTrack().TrackName("A").EndOfTrack(100);
    midi.AddChunk("XTRA", {1, 2, 3});
    midi.AddTrack().TrackName("B").EndOfTrack(300);
    const MIDIFile file = files.Read("chunks.mid", midi);
    EXPECT_EQ(file.GetDivision(), 96);
    EXPECT_EQ(file.GetFormat(), 1);
    EXPECT_EQ(file.GetTrackCount(), 2);
    // The alien chunk does not take the place of the last track.
    ASSERT_EQ(file.GetTracks().size(), 2u);
    EXPECT_EQ(file.GetTracks()[1]->GetTrackName(), "B");
    EXPECT_EQ(file.GetTracks()[1]->GetTrackId(), 1);
    // The file is as long as track B; the lengths of the tracks are not added up.
    EXPECT_EQ(file.GetLength(), 300u);
    // Header 8 + 8, track A 8 + 9, the alien chunk 8 + 3: the offset after it.
    EXPECT_EQ(Warnings(), "Unrecognized track_id XTRAat 44\n");

    // A track count beyond the chunks present stops quietly at the end of the file.
    midi.SetTrackCount(5);
    EXPECT_EQ(files.Read("more.mid", midi).GetTracks().size(), 2u);
    // Chunks beyond the track count are not read.
    midi.SetTrackCount(1);
    EXPECT_EQ(files.Read("fewer.mid", midi).GetTracks().size(), 1u);
}

TEST(FileReader, RefusedFiles) {
    Files files;
    const auto bytesOf = [](SmfWriter midi) { return midi.GetBytes(); };
    SmfWriter good(480);
    good.AddTrack().TrackName("A").NoteOn(0, 0, 60, 100).EndOfTrack(480);
    const Bytes whole = good.GetBytes();

    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;  // a MIDIFileError's text; empty for a stream failure
    };
    Bytes notMidi = whole;
    notMidi[1] = 'X';
    Bytes smpte = whole;
    // Offset 12 is the high byte of the division, after 8 bytes of chunk head and two 2-byte
    // fields. Its top bit marks SMPTE timing instead of ticks per quarter note.
    smpte[12] = 0xE7;
    SmfWriter noTracks(480);
    // The header says zero while a track chunk follows, so the refusal rests on the header's
    // count.
    noTracks.SetTrackCount(0);
    noTracks.AddTrack().EndOfTrack(0);
    SmfWriter zeroDivision(0);
    zeroDivision.AddTrack().EndOfTrack(0);
    SmfWriter onlyAlien(480);
    // With a count of 1 the check for a zero count passes, and the check for a missing track chunk
    // is reached.
    onlyAlien.SetTrackCount(1);
    onlyAlien.AddChunk("XTRA", {});
    const std::string cutPath = files.Path("cut.mid");
    // Ten bytes end after the format field, inside the header, so that row meets the end of the
    // stream instead of a check with its own message.
    const Case cases[] = {
        {"no MThd", notMidi, "Not a valid midi file."},
        {"SMPTE division", smpte, "SMPTE division not supported."},
        {"track count 0", bytesOf(noTracks),
         files.Path("f.mid") + " appears to be corrupted because track count is set to zero."},
        {"division 0", bytesOf(zeroDivision),
         files.Path("f.mid") + " appears to be corrupted because division is set to zero."},
        {"no track chunk", bytesOf(onlyAlien),
         files.Path("f.mid") + " appears to be corrupted because it holds no track chunk."},
        {"cut inside the header", Bytes(whole.begin(), whole.begin() + 10), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = files.WriteBytes("f.mid", c.bytes);
        if (c.message.empty()) {
            // The braces matter: MIDIFile(path) as a statement would declare a variable named path
            // instead of reading the file.
            EXPECT_THROW(MIDIFile{path}, std::ios_base::failure);
            continue;
        }
        try {
            MIDIFile file(path);
            ADD_FAILURE() << "read without error";
        } catch (const std_midi::MIDIFileError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
    EXPECT_THROW(MIDIFile{files.Path("missing.mid")}, std::ios_base::failure);
}

// A chunk that declares more bytes than the file holds is refused when its
// header is read, before any of its events, even when its End of Track comes
// before the cut.
TEST(FileReader, ATrackDeclaringBytesPastTheEndIsRefused) {
    Files files;
    SmfWriter midi(480);
    midi.AddTrack().TrackName("A").NoteOn(0, 0, 60, 100).EndOfTrack(480);
    const Bytes whole = midi.GetBytes();
    struct Case {
        const char* name;
        Bytes bytes;
        std::string message;
    };
    Bytes longer = whole;
    // The length is big-endian at offsets 18 to 21. The chunk is short enough that adding 5 to the
    // low byte needs no carry.
    longer[21] = static_cast<uint8_t>(longer[21] + 5);  // the chunk's length, low byte
    const size_t chunkLength = whole.size() - 22;
    // The chunk holds 14 bytes. Cut by three, it declares 14 but ends 11 bytes after 22; with the
    // raised length it declares 19 and ends after 14, although its End of Track is complete.
    const Case cases[] = {
        {"cut inside the events", Bytes(whole.begin(), whole.end() - 3),
         "Track 0 declares " + std::to_string(chunkLength) + " bytes, but the file ends " +
             std::to_string(chunkLength - 3) + " bytes after 22"},
        {"declared longer than written", longer,
         "Track 0 declares " + std::to_string(chunkLength + 5) + " bytes, but the file ends " +
             std::to_string(chunkLength) + " bytes after 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            MIDIFile file(files.WriteBytes("f.mid", c.bytes));
            ADD_FAILURE() << "read without error";
        } catch (const std_midi::MIDITrackError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(FileReader, CopiesShareTheirTracks) {
    Files files;
    SmfWriter midi(480);
    midi.AddTrack().TrackName("A").EndOfTrack(10);
    const MIDIFile file = files.Read("copy.mid", midi);
    const MIDIFile copy = file;  // NOLINT(performance-unnecessary-copy-initialization)
    // Copying duplicates the handles and not the tracks: both files point to the same track
    // object, so a change made through one would be seen through the other.
    EXPECT_EQ(copy.GetTracks()[0].get(), file.GetTracks()[0].get());
    EXPECT_EQ(copy.GetFilename(), file.GetFilename());
    std::ostringstream text;
    file.WriteString(text);
    EXPECT_EQ(text.str(), "MIDIFile(filename=" + files.Path("copy.mid") + ", format=1, ntrks=1, division=480)");
}

}  // namespace
