// MusicXML scores written by the tests become songs: their container and
// encoding read whatever the exporting program did, their notes sound as
// written (voices, ties, transposing instruments, drums, grace notes), their
// flow laid out as a player reads it, the repeats, vamps, fermatas, caesuras
// and rehearsal marks the show's own events; bad input is refused in one line.
#include <archive.h>
#include <archive_entry.h>

#include <QByteArray>
#include <QString>
#include <QStringEncoder>
#include <algorithm>
#include <cstdint>
#include <tuple>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/Sources/changelog/song_log.h"
#include "packaging/Sources/musicxml/musicxml_song.h"
#include "packaging/Sources/musicxml/score_container.h"
#include "packaging/Sources/musicxml/score_flow.h"
#include "packaging/Sources/musicxml/score_reader.h"
#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/smf/lenient_smf_reader.h"
#include "packaging/tests/score_fixture.h"
#include "packaging/tests/song_bars.h"
#include "packaging/tests/strict_import.h"

namespace {

using packaging_test::BarAt;

using packaging_test::PartwiseScore;
using packaging_test::WholeNotes;
using packaging_test::XmlAttributes;
using packaging_test::XmlMeasure;
using packaging_test::XmlNote;
using packaging_test::XmlPart;
using packaging_test::XmlRest;
using packaging_test::XmlWords;
using testing::ElementsAre;
using testing::HasSubstr;
using zarn::packaging::ConvertMusicXml;
using zarn::packaging::MusicXmlSong;
using zarn::packaging::NormalisedSong;
using zarn::packaging::SongRefused;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Copies the bytes as they stand and converts nothing. A case that needs another encoding must
// convert the text first, as the Latin-1 and UTF-16 cases do.
Bytes Utf8(const std::string& text) { return Bytes(text.begin(), text.end()); }

// A zip of these members, as a notation program writes a compressed score.
Bytes Zip(const std::vector<std::pair<std::string, std::string>>& members) {
    // The buffer does not grow: a test's members and the zip's own headers must fit in 1 MiB
    // together.
    std::vector<char> buffer(1 << 20);
    size_t used = 0;
    archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    // libarchive keeps the address of `used` and updates it as it writes, so both `used` and
    // `buffer` must outlive the writer.
    archive_write_open_memory(writer, buffer.data(), buffer.size(), &used);
    for (const auto& [name, data] : members) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.c_str());
        // The size goes into the member's header, so it is set before archive_write_header; the
        // data follows the header.
        archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_perm(entry, 0644);
        archive_write_header(writer, entry);
        archive_write_data(writer, data.data(), data.size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory at its end. `used` is final only after this, so
    // the result is copied afterwards.
    archive_write_close(writer);
    archive_write_free(writer);
    // Only the first `used` bytes are the zip; the rest of the buffer is still zeros.
    return Bytes(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(used));
}

// The META-INF/container.xml that tells a reader which member is the score. The path is put into
// the XML unescaped, so it must hold no quote, ampersand or angle bracket.
std::string Container(const std::string& path) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><container><rootfiles><rootfile full-path=\"" + path +
           "\" media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>";
}

// A song of two bars of whole notes, titled as given.
std::string SmallScore(const std::string& title, const std::string& declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>") {
    // The declaration is a parameter of its own so that a test can declare an encoding which
    // differs from the one its bytes are in.
    return PartwiseScore(title, {WholeNotes("P1", "Oboe", {{"A", 4}, {"B", 4}})}, declaration);
}

// One note as the file plays it, in ticks of 480 a quarter note. The defaulted comparison takes in
// all six fields, so an expected note must also give its track, channel and velocity.
struct Sounded {
    size_t track;  // from 1: the first voice track
    uint64_t tick;
    int channel;
    int key;
    int velocity;
    // Stays 0 until the note's release is read, so a note without a release shows up as one of
    // length 0.
    uint64_t length;
    bool operator==(const Sounded&) const = default;
};

// The notes of the score's own MIDI file, before normalisation, by track.
std::vector<Sounded> NotesOf(const MusicXmlSong& song) {
    const zarn::packaging::SmfData file = zarn::packaging::ReadSmfLeniently(song.smf);
    std::vector<Sounded> notes;
    // Track 0 holds no voice and is passed over, so the index here is also the number that
    // Sounded::track gives.
    for (size_t t = 1; t < file.tracks.size(); ++t) {
        // Maps a key to the index of its latest note in `notes`. An index stays right when
        // push_back moves the vector's storage, where a pointer would not. The map is made anew
        // for each track, so the same key on two tracks is never mixed up.
        std::map<int, size_t> open;
        for (const auto& event : file.tracks[t].events) {
            if (event.IsNoteOn()) {
                open[event.data1] = notes.size();
                notes.push_back({t, event.tick, event.Channel(), event.data1, event.data2, 0});
            } else if (event.Kind() == 0x80 || (event.Kind() == 0x90 && event.data2 == 0)) {
                // A release is either a 0x80 message or a 0x90 message with velocity 0, which MIDI
                // counts as the same. The length is the distance between the ticks: on at 480 and
                // off at 960 gives 480. A release of a key that never sounded on this track is
                // ignored.
                if (open.contains(event.data1)) notes[open[event.data1]].length = event.tick - notes[open[event.data1]].tick;
            }
        }
    }
    return notes;
}

// Runs just the reader and the layout, without writing any MIDI. The first line is the bars in
// playing order by their written numbers; one line for each repeat or vamp region follows.
Lines FlowOf(const std::string& xml) {
    const auto score = zarn::packaging::ReadScore({QString::fromStdString(xml), ""});
    const auto layout = zarn::packaging::LayOutScore(score);
    Lines lines{zarn::packaging::LaidOutBars(score, layout.bars)};
    for (const auto& region : layout.regions) {
        // A region's first and last are positions from 0 in the laid-out bars, not bar numbers.
        // "repeat 1-2 x2" therefore covers the second and third bars laid out. A vamp has no
        // number of passes to show.
        lines.push_back((region.vamp ? "vamp " : "repeat ") + std::to_string(region.first) + "-" +
                        std::to_string(region.last) + (region.vamp ? "" : " x" + std::to_string(region.passes)));
    }
    return lines;
}

// One part, 4/4, one whole note a bar; each bar's flow marks given as the
// measure's opening and closing elements.
std::string FlowScore(const std::vector<std::pair<std::string, std::string>>& bars) {
    XmlPart part{"P1", "Piano", "", {}};
    for (size_t i = 0; i < bars.size(); ++i) {
        // The attributes stand only in the first bar, as MusicXML keeps them in force until they
        // change. The opening marks go before the note and the closing marks after it, so a D.C.
        // given as a closing mark falls at the bar's end.
        part.measures.push_back(XmlMeasure(std::to_string(i + 1), (i == 0 ? XmlAttributes() : "") + bars[i].first +
                                                                      XmlNote("C", 4, 4) + bars[i].second));
    }
    return PartwiseScore("Flow", {part});
}

const std::string kForward = "<barline location=\"left\"><repeat direction=\"forward\"/></barline>";
const std::string kBackward = "<barline location=\"right\"><repeat direction=\"backward\"/></barline>";
// `times` is the total number of passes and not the number of extra ones: Backward(3) gives "x3".
// With `afterJump` the repeat is also taken after a D.C. or D.S., where a plain one is passed
// over.
std::string Backward(int times, bool afterJump = false) {
    return "<barline location=\"right\"><repeat direction=\"backward\" times=\"" + std::to_string(times) + "\"" +
           (afterJump ? " after-jump=\"yes\"" : "") + "/></barline>";
}
// `numbers` is a list in MusicXML's form, so "1, 2" is one ending played on two passes.
std::string EndingStart(const std::string& numbers) {
    return "<barline location=\"left\"><ending number=\"" + numbers + "\" type=\"start\"/></barline>";
}
// `repeat` says whether this ending leads back to the start of the repeat: true for a first
// ending, false for the last one, after which the music goes on.
std::string EndingStop(const std::string& numbers, bool repeat) {
    return "<barline location=\"right\"><ending number=\"" + numbers + "\" type=\"stop\"/>" +
           (repeat ? "<repeat direction=\"backward\"/>" : "") + "</barline>";
}
// This sign and the coda sign below carry no <sound> element, so cases that use them alone show
// that the layout reads the signs themselves.
const std::string kSegno = "<direction><direction-type><segno/></direction-type></direction>";
const std::string kCodaSign = "<direction><direction-type><coda/></direction-type></direction>";

// Each bar is a pair of its opening and closing marks. A plain repeat stays one region over bars
// laid out once, while a repeat with endings is written out: "1-2, 1, 3-4" plays bars 1 and 2,
// goes back to 1, then skips the first ending for the second, and leaves no region behind.
TEST(MusicXmlFlow, BarsAreLaidOutAsAPlayerReadsThem) {
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> bars;
        Lines expected;
    } cases[] = {
        {"a plain repeat is the show's repeat", {{"", ""}, {kForward, ""}, {"", kBackward}, {"", ""}},
         {"1-4", "repeat 1-2 x2"}},
        {"times counts the passes", {{"", Backward(3)}, {"", ""}}, {"1-2", "repeat 0-0 x3"}},
        {"vamp words make the repeat a vamp", {{kForward + XmlWords("Vamp (safety)"), kBackward}, {"", ""}},
         {"1-2", "vamp 0-0"}},
        {"vamp words on a bar without repeat signs", {{"", ""}, {XmlWords("SAFETY..."), ""}, {"", ""}},
         {"1-3", "vamp 1-1"}},
        {"words that only hold the word are no vamp", {{kForward + XmlWords("optional vamp"), kBackward}},
         {"1", "repeat 0-0 x2"}},
        {"first and second endings",
         {{kForward, ""}, {EndingStart("1"), EndingStop("1", true)}, {EndingStart("2"), EndingStop("2", false)}, {"", ""}},
         {"1-2, 1, 3-4"}},
        {"a vamp with endings vamps over its first pass, then plays its last ending",
         {{kForward + XmlWords("Vamp"), ""}, {EndingStart("1"), EndingStop("1", true)}, {EndingStart("2"), EndingStop("2", false)}},
         {"1-2, 1, 3", "vamp 0-1"}},
        {"an ending for two passes of three",
         {{"", ""}, {EndingStart("1, 2"), "<barline location=\"right\"><ending number=\"1, 2\" type=\"stop\"/>"
                                          "<repeat direction=\"backward\" times=\"3\"/></barline>"},
          {EndingStart("3"), EndingStop("3", false)}},
         {"1-2, 1-2, 1, 3"}},
        {"D.C. al Fine", {{"", ""}, {"", XmlWords("Fine", "<sound fine=\"yes\"/>")}, {"", XmlWords("D.C. al Fine", "<sound dacapo=\"yes\"/>")}},
         {"1-3, 1-2"}},
        {"D.S. al Coda by the words and signs alone",
         {{"", ""}, {kSegno, ""}, {"", XmlWords("To Coda")}, {"", ""}, {"", XmlWords("D.S. al Coda")}, {XmlWords("Coda"), ""}},
         {"1-5, 2-3, 6"}},
        {"two coda signs: the first is the jump",
         {{kSegno, ""}, {kCodaSign, ""}, {"", XmlWords("D.S. al Coda")}, {kCodaSign, ""}},
         {"1-3, 1-2, 4"}},
        {"a jump inside a repeat is taken on its last pass",
         {{kForward, ""}, {"", XmlWords("D.C.", "<sound dacapo=\"yes\"/>") + kBackward}, {"", ""}},
         {"1-2, 1-3", "repeat 0-1 x2"}},
        {"after a D.C. the repeats are not taken, their last ending played",
         {{kForward, ""}, {EndingStart("1"), EndingStop("1", true)}, {EndingStart("2"), EndingStop("2", false)},
          {"", XmlWords("D.C.", "<sound dacapo=\"yes\"/>")}, {"", ""}},
         {"1-2, 1, 3-4, 1, 3-5"}},
        {"a repeat marked after-jump is taken after the jump",
         {{kForward, ""}, {"", Backward(2, true)}, {"", XmlWords("D.C.", "<sound dacapo=\"yes\"/>")}},
         {"1-3, 1-3", "repeat 0-1 x2", "repeat 3-4 x2"}},
        {"the Coda's own repeats are taken",
         {{kSegno, XmlWords("To Coda", "<sound tocoda=\"coda\"/>")}, {"", XmlWords("D.S. al Coda", "<sound dalsegno=\"segno\"/>")},
          {kCodaSign + kForward, kBackward}, {"", ""}},
         {"1-2, 1, 3-4", "repeat 3-3 x2"}},
    };
    // The D.S. al Coda case, traced: "1-5, 2-3, 6" plays to the D.S. at the end of bar 5, returns
    // to the segno in bar 2, leaves at "To Coda" at the end of bar 3 and goes on at the Coda in
    // bar 6.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole list is compared, so a region too many fails as well as a missing one. With a
        // jump inside a repeat, "1-2, 1-3" and "repeat 0-1 x2" mean that both passes come first
        // and the D.C. follows the last.
        EXPECT_EQ(FlowOf(FlowScore(c.bars)), c.expected);
    }
}

TEST(MusicXmlSong, TheTheatreScoreBecomesAShowWithItsOwnFlow) {
    const MusicXmlSong score = ConvertMusicXml(Utf8(packaging_test::TheatreScore()));
    EXPECT_EQ(score.title, "Pit Book");
    // This is the account of what became of the score's flow marks, compared by its exact wording
    // and order.
    EXPECT_THAT(score.flow, ElementsAre("Vamp bars 1-2 -> vamp",
                                        "Endings, D.S. al Coda -> laid out as played: bars 0-7, 5-6, 8-9, 3-6, 10-11",
                                        "Rehearsal marks \"A\", \"B\", \"C\" -> markers", "Fermatas in bars 4 -> fermatas",
                                        "Caesuras in bars 8 -> caesuras", "Bar numbers 0, 5, 8, 3, 10 -> custom bars"));
    const NormalisedSong song = zarn::packaging::NormaliseMidiFile(score.smf);
    packaging_test::ExpectImports(song.smf, "the theatre score");
    const zarn_midi::SongData imported = packaging_test::ImportSong(song.smf);
    Lines bars;
    for (const auto& beat : imported.GetTimeline().GetBarsBeats()) {
        // Only a bar's first beat gives its name. Beats before leadInTicks belong to the bar that
        // normalising puts in front, which the score does not have.
        if (beat.beat_number() == 1 && beat.abs_time() >= song.leadInTicks) bars.push_back(std::string(beat.bar_name()));
    }
    // The flow above plays 8 + 2 + 2 + 4 + 2 = 18 bars. Cutting to that number drops a bar line at
    // the song's end; a song with fewer bars would be filled up with empty names and fail the
    // comparison.
    bars.resize(18);
    EXPECT_THAT(bars, ElementsAre("0", "1", "2", "3", "4", "5", "6", "7", "5", "6", "8", "9", "3", "4", "5", "6", "10", "11"));

    const CL::SongLog log(packaging_test::ReadStrictly(song.smf), CL::CLGenerationProperties{});
    // Events are collected kind by kind, not by time, so the expected list has the vamp first,
    // then markers, fermatas and caesuras.
    Lines events;
    for (const auto& vamp : log.GetVamps()) {
        events.push_back("vamp " + BarAt(imported, vamp.start()) + " to " + BarAt(imported, vamp.end()) + " x" +
                         std::to_string(vamp.int_value()));
    }
    for (const auto& marker : log.GetMarkers()) events.push_back("marker " + marker.value() + " " + BarAt(imported, marker.abs_time()));
    for (const auto& fermata : log.GetFermatas()) {
        events.push_back("fermata " + BarAt(imported, fermata.start()) + " to " + BarAt(imported, fermata.end()));
    }
    for (const auto& caesura : log.GetCaesuras()) events.push_back("caesura " + BarAt(imported, caesura.abs_time()));
    // The end of a vamp is the start of the bar after it: "1|1 to 3|1" covers bars 1 and 2. Marker
    // B and the fermata come twice because bars 3 to 6 are played twice, first within bars 0-7 and
    // again after the D.S.; bars 1, 8 and 10 are played once.
    EXPECT_THAT(events, ElementsAre("vamp 1|1 to 3|1 x0", "marker A 1|1", "marker B 3|1", "marker B 3|1", "marker C 10|1",
                                    "fermata 4|1 to 4|3", "fermata 4|1 to 4|3", "caesura 8|4"));

    // Three parts on two ports; the trumpet's written D sounds a C; the
    // bass drum's MIDI key counts from 1.
    ASSERT_EQ(song.tracks.size(), 3u);
    // Ports, channels and programs count from 0 here. Program 73 is General MIDI's flute, 56 its
    // trumpet, and channel 9 is what musicians call channel 10, the percussion.
    EXPECT_EQ(std::make_tuple(song.tracks[0].port, song.tracks[0].channel, song.tracks[0].program), std::make_tuple(0, 0, 73));
    EXPECT_EQ(std::make_tuple(song.tracks[1].port, song.tracks[1].channel, song.tracks[1].program), std::make_tuple(0, 1, 56));
    EXPECT_EQ(std::make_tuple(song.tracks[2].port, song.tracks[2].channel), std::make_tuple(1, 9));
    // Read from the score's own file, so the ticks below have no lead-in bar in them.
    const std::vector<Sounded> notes = NotesOf(score);
    // The pickup's quarter note ends its bar, as the score's beats fall.
    EXPECT_EQ(notes.front(), (Sounded{1, 3 * 480, 0, 60, 80, 480}));
    // The notes are grouped by track and in order of time within each, so this finds the trumpet's
    // first note, and the element after it is its second.
    const auto trumpet = std::find_if(notes.begin(), notes.end(), [](const Sounded& n) { return n.track == 2; });
    ASSERT_NE(trumpet, notes.end());
    EXPECT_EQ(trumpet[0], (Sounded{2, 3 * 480, 1, 60, 80, 480}));
    // The pickup bar takes a full 4 * 480 ticks although only its last quarter sounds, so bar 1
    // starts at 1920.
    EXPECT_EQ(trumpet[1], (Sounded{2, 4 * 480, 1, 72, 80, 4 * 480}));
    // Tracks are walked in order, so the last note of all belongs to the last track, the drum
    // part.
    EXPECT_EQ(notes.back().key, 35);
    EXPECT_EQ(notes.back().channel, 9);
}

// The score's page breaks turn the pages where the bars are played, back
// again where a jump goes back; a score without breaks turns none of its own.
TEST(MusicXmlSong, PageBreaksAreThePageTurnsOfTheBarsAsPlayed) {
    const std::string newPage = "<print new-page=\"yes\"/>";
    // Four bars with a break before bar 3. The D.C. al Fine makes them play as 1-4, 1-2, so the
    // written page 1 is needed twice.
    const MusicXmlSong song = ConvertMusicXml(Utf8(FlowScore({{"", ""},
                                                               {"", XmlWords("Fine", "<sound fine=\"yes\"/>")},
                                                               {newPage, ""},
                                                               {"", XmlWords("D.C. al Fine", "<sound dacapo=\"yes\"/>")}})));
    // An ASSERT, since the loop below reads through the optional.
    ASSERT_TRUE(song.pageTurns);
    Lines turns;
    for (const auto& turn : *song.pageTurns) turns.push_back(std::to_string(turn.bar) + ":" + std::to_string(turn.page));
    // The bar is its place in the playing order, from 1, not its written number: "5:1" is the
    // fifth bar played, which is written bar 1, back on page 1.
    EXPECT_THAT(turns, ElementsAre("1:1", "3:2", "5:1"));
    const NormalisedSong normalised = zarn::packaging::NormaliseMidiFile(song.smf, {.pageTurns = song.pageTurns});
    packaging_test::ExpectImports(normalised.smf, "a score with page breaks");
    // Without breaks the optional is empty; it does not hold a single turn to page 1.
    EXPECT_FALSE(ConvertMusicXml(Utf8(SmallScore("No Breaks"))).pageTurns);
}

TEST(MusicXmlContainer, EveryEncodingAndContainerReadsTheSameScore) {
    const std::string score = SmallScore("Café");
    // The text declares Latin-1. Its bytes are still UTF-8 here, which is a case of its own below;
    // only the later conversion makes them what they claim to be.
    const std::string latin1Declared = SmallScore("Café", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    const auto utf16 = [](const std::string& text, QStringEncoder::Encoding encoding, bool mark) {
        // The mark is written only on request. The score's declaration says UTF-8 even in these
        // UTF-16 cases, so the reader must go by the bytes and not by the declaration.
        QStringEncoder encoder(encoding, mark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
        const QByteArray bytes = encoder.encode(QString::fromStdString(text));
        return Bytes(bytes.begin(), bytes.end());
    };
    Bytes latin1 = Utf8(latin1Declared);
    {
        const QByteArray encoded = QString::fromStdString(latin1Declared).toLatin1();
        // Replaces the UTF-8 bytes put there at first. The "é" is the two bytes C3 A9 in UTF-8 and
        // the single byte E9 in Latin-1, so this is the case where the declaration must be
        // followed.
        latin1.assign(encoded.begin(), encoded.end());
    }
    Bytes bom = Utf8(score);
    bom.insert(bom.begin(), {0xEF, 0xBB, 0xBF});
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"UTF-8", Utf8(score)},
        {"UTF-8 with its mark", bom},
        {"UTF-16 little-endian with its mark", utf16(score, QStringEncoder::Utf16LE, true)},
        {"UTF-16 big-endian with its mark", utf16(score, QStringEncoder::Utf16BE, true)},
        {"UTF-16 little-endian without a mark", utf16(score, QStringEncoder::Utf16LE, false)},
        {"UTF-8 that declares Latin-1", Utf8(latin1Declared)},
        {"Latin-1 as declared", latin1},
        {"compressed, as its container names it",
         Zip({{"mimetype", "application/vnd.recordare.musicxml"}, {"META-INF/container.xml", Container("score/song.xml")},
              {"score/song.xml", score}})},
        {"compressed without a container", Zip({{"song.musicxml", score}})},
    };
    // The plain UTF-8 score is the measure for the other cases.
    const Bytes plain = ConvertMusicXml(Utf8(score)).smf;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MusicXmlSong song = ConvertMusicXml(c.bytes);
        // The accented letter shows a wrong decoding: UTF-8 read as Latin-1 would give "CafÃ©".
        EXPECT_EQ(song.title, "Café");
        // Compared byte for byte, so neither the encoding nor the container may leave a trace in
        // the song.
        EXPECT_EQ(song.smf, plain);
    }
}

TEST(MusicXmlContainer, ATimewiseScoreReadsAsItsPartwiseSelf) {
    const std::string partwise = PartwiseScore(
        "Both", {WholeNotes("P1", "Oboe", {{"A", 4}, {"B", 4}}), WholeNotes("P2", "Horn", {{"C", 3}, {"D", 3}})});
    std::string timewise =
        "<?xml version=\"1.0\"?><score-timewise><work><work-title>Both</work-title></work><part-list>"
        "<score-part id=\"P1\"><part-name>Oboe</part-name></score-part><score-part id=\"P2\"><part-name>Horn</part-name>"
        "</score-part></part-list>";
    // In a timewise score the bars are outside and the parts inside. Each part still needs its own
    // attributes in its first bar.
    timewise += "<measure number=\"1\"><part id=\"P1\">" + XmlAttributes() + XmlNote("A", 4, 4) + "</part><part id=\"P2\">" +
                XmlAttributes() + XmlNote("C", 3, 4) + "</part></measure>";
    timewise += "<measure number=\"2\"><part id=\"P1\">" + XmlNote("B", 4, 4) + "</part><part id=\"P2\">" +
                XmlNote("D", 3, 4) + "</part></measure></score-timewise>";
    // Equal bytes mean that the title, the order of the parts, their names and their notes all
    // come out alike.
    EXPECT_EQ(ConvertMusicXml(Utf8(timewise)).smf, ConvertMusicXml(Utf8(partwise)).smf);
}

TEST(MusicXmlNotes, SoundAsWritten) {
    // At 2 divisions a quarter, a duration of 2 is 480 ticks. The E is a chord note: it starts
    // with the C and does not move the time on. The notes so far therefore reach 4, not 6, and a
    // backup of 4 returns to the bar's start for the second voice.
    const std::string twoVoices = XmlNote("C", 4, 2) + XmlNote("E", 4, 2, "", true) + XmlNote("G", 4, 2) +
                                  "<backup><duration>4</duration></backup>" + XmlNote("C", 3, 4);
    // The G starts at 480 and its tied half in the next bar adds 4 divisions, 960 ticks. One note
    // of 480 + 960 is expected, with no second attack at the bar line.
    const std::string tiedOver = XmlNote("C", 4, 2) + XmlNote("G", 4, 2, "<tie type=\"start\"/>");
    // At 3 divisions a quarter, the C lasts 480 ticks and the E, F and G 160 each. Only the E
    // names its triplet ratio; since the durations already include it, all three must sound
    // equally long. The grace note has no duration: it takes the first 60 ticks of the C, which
    // then lasts 420.
    const std::string tripletsAndGrace =
        "<note><grace/><pitch><step>D</step><octave>4</octave></pitch></note>" + XmlNote("C", 4, 3) +
        XmlNote("E", 4, 1, "<time-modification><actual-notes>3</actual-notes><normal-notes>2</normal-notes></time-modification>") +
        XmlNote("F", 4, 1) + XmlNote("G", 4, 1);
    // `divisions` is the score's units to a quarter note. Velocity 80 is what a note gets without
    // any dynamics. MusicXML gives sound dynamics in percent of a forte of 90, so 50 becomes 45.
    // The "Clarinet in A" stays at key 72, as written: a name alone transposes nothing.
    const struct {
        const char* name;
        int divisions;
        std::vector<std::string> bars;
        std::string instruments;
        std::vector<Sounded> expected;
    } cases[] = {
        {"a chord and a second voice", 2, {twoVoices}, "",
         {{1, 0, 0, 60, 80, 480}, {1, 0, 0, 64, 80, 480}, {1, 0, 0, 48, 80, 960}, {1, 480, 0, 67, 80, 480}}},
        {"a tie across the bar line", 2, {tiedOver, XmlNote("G", 4, 4, "<tie type=\"stop\"/>")}, "",
         {{1, 0, 0, 60, 80, 480}, {1, 480, 0, 67, 80, 480 + 960}}},
        {"triplets by their durations, a grace note on the beat", 3, {tripletsAndGrace}, "",
         {{1, 0, 0, 62, 80, 60}, {1, 60, 0, 60, 80, 420}, {1, 480, 0, 64, 80, 160}, {1, 640, 0, 65, 80, 160},
          {1, 800, 0, 67, 80, 160}}},
        {"sound dynamics and a dynamic mark", 1,
         {"<direction><direction-type><dynamics><pp/></dynamics></direction-type></direction>" + XmlNote("C", 4, 2) +
          "<sound dynamics=\"50\"/>" + XmlNote("D", 4, 2)},
         "",
         {{1, 0, 0, 60, 33, 960}, {1, 960, 0, 62, 45, 960}}},
        {"a part named only by its instrument plays it", 1, {XmlNote("C", 5, 4)},
         "<score-instrument id=\"I1\"><instrument-name>Clarinet in A</instrument-name></score-instrument>",
         {{1, 0, 0, 72, 80, 1920}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        XmlPart part{"P1", "Part", c.instruments, {}};
        for (size_t i = 0; i < c.bars.size(); ++i) {
            // The divisions stand in the first bar only and hold for the rest of the part.
            part.measures.push_back(XmlMeasure(std::to_string(i + 1), (i == 0 ? XmlAttributes(c.divisions) : "") + c.bars[i]));
        }
        const MusicXmlSong song = ConvertMusicXml(Utf8(PartwiseScore("Notes", {part})));
        std::vector<Sounded> notes = NotesOf(song);
        // Both lists are sorted by tick and then by key, so the table may be written voice by
        // voice and the file's order of simultaneous notes is not tested.
        std::sort(notes.begin(), notes.end(), [](const Sounded& a, const Sounded& b) {
            return std::tie(a.tick, a.key) < std::tie(b.tick, b.key);
        });
        std::vector<Sounded> expected = c.expected;
        std::sort(expected.begin(), expected.end(), [](const Sounded& a, const Sounded& b) {
            return std::tie(a.tick, a.key) < std::tie(b.tick, b.key);
        });
        EXPECT_EQ(notes, expected);
    }
    // The clarinet plays its program, parts past a port's channels the next port.
    std::vector<XmlPart> many;
    // Seventeen parts are two more than a port takes: a pitched part skips the percussion channel,
    // which leaves 15 of the 16.
    for (int i = 0; i < 17; ++i) many.push_back(WholeNotes("P" + std::to_string(i), "Violin", {{"A", 4}}));
    const NormalisedSong song = zarn::packaging::NormaliseMidiFile(ConvertMusicXml(Utf8(PartwiseScore("Many", many))).smf);
    ASSERT_EQ(song.tracks.size(), 17u);
    // Parts 0 to 14 fill the first port, so the part at index 15 opens the second one on channel
    // 0. Program 40 is General MIDI's violin, counted from 0.
    EXPECT_EQ(std::make_tuple(song.tracks[15].port, song.tracks[15].channel, song.tracks[15].program), std::make_tuple(1, 0, 40));
    EXPECT_EQ(std::make_tuple(song.tracks[16].port, song.tracks[16].channel), std::make_tuple(1, 1));
}

TEST(MusicXmlSong, BadInputIsRefusedInOneLine) {
    const std::string noNotes = PartwiseScore("Empty", {{"P1", "Oboe", "", {XmlMeasure("1", XmlAttributes() + XmlRest(4))}}});
    const std::string port17 = PartwiseScore(
        "Far", {WholeNotes("P1", "Oboe", {{"A", 4}}, "<midi-device port=\"17\"/>")});
    // The D.S. in bar 1 jumps forward to the segno in bar 2, and nothing in the score marks an
    // end.
    const std::string forEver = FlowScore({{"", XmlWords("D.S.", "<sound dalsegno=\"x\"/>")}, {kSegno, ""}});
    // `says` need only be part of the message, so the XML case can stop before the column number.
    // In the entity case each entity repeats the one before it 16 times: 16 letters become 256,
    // 4096, 65536 and at last over a million from a few short lines.
    const struct {
        const char* name;
        Bytes bytes;
        const char* says;
    } cases[] = {
        {"XML that is not well formed", Utf8("<?xml version=\"1.0\"?>\n<score-partwise>\n<part-list></score-partwise>"),
         "it is not well-formed XML: line 3, column "},
        {"no MusicXML document", Utf8("<html><body/></html>"), "it is no MusicXML score: its document is <html>"},
        {"a zip without a score", Zip({{"readme.txt", "hello"}}), "the zip holds no MusicXML score"},
        {"a container naming a file the zip does not hold",
         Zip({{"META-INF/container.xml", Container("missing.xml")}, {"song.xml", SmallScore("x")}}),
         "its META-INF/container.xml names \"missing.xml\", which the zip does not hold"},
        {"a score without notes", Utf8(noNotes), "the score has no notes"},
        {"a part on port 17", Utf8(port17), "part \"Oboe\" names MIDI port 17, past the 16 ports a show plays"},
        {"a D.S. to a segno after it, with no Fine or Coda", Utf8(forEver),
         "its D.S. in bar 1 leads to the segno in bar 2 after it, and no Fine or Coda ends the music: it would play for ever"},
        {"an entity that would not end", Utf8("<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY a \"aaaaaaaaaaaaaaaa\">"
                                              "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                                              "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">"
                                              "<!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                                              "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]>"
                                              "<score-partwise><movement-title>&e;</movement-title></score-partwise>"),
         "it is not well-formed XML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Caught by hand, since the text of the refusal is checked as well as its type. An
        // exception of another type leaves this block and fails the test.
        try {
            ConvertMusicXml(c.bytes);
            ADD_FAILURE() << "not refused";
        } catch (const SongRefused& e) {
            EXPECT_THAT(e.what(), HasSubstr(c.says));
            // A message with a line break in it would be more than the one line promised.
            EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
        }
    }
}

TEST(MusicXmlContainer, AMemberPastItsCapIsRefusedBeforeItIsWhole) {
    // Spaces after the root element are still well-formed XML, so the size is the only thing that
    // can be refused here.
    const Bytes zip = Zip({{"song.xml", SmallScore("Big") + std::string(4096, ' ')}});
    try {
        // Calls the container reader directly, because it takes the cap as an argument: 1024 bytes
        // are enough to test the limit without a huge member.
        zarn::packaging::ReadScoreText(zip, 1024);
        ADD_FAILURE() << "not refused";
    } catch (const SongRefused& e) {
        EXPECT_STREQ(e.what(), "its member \"song.xml\" holds more than 1024 bytes");
    }
}

TEST(MusicXmlSong, ABarTheNotesDoNotFillIsLaidOutAsTheySayWithAWarning) {
    // Bar 1 has three quarter notes' worth of music in 4/4 and bar 2 is full.
    XmlPart part{"P1", "Oboe", "", {XmlMeasure("1", XmlAttributes() + XmlNote("C", 4, 3)), XmlMeasure("2", XmlNote("D", 4, 4))}};
    const MusicXmlSong song = ConvertMusicXml(Utf8(PartwiseScore("Short", {part})));
    // Exactly one warning: the full bar 2 must not add another.
    EXPECT_THAT(song.warnings, ElementsAre("Part \"Oboe\", bar 1: its notes do not fill the bar's 4/4; it is laid out as they say"));
    const std::vector<Sounded> notes = NotesOf(song);
    ASSERT_EQ(notes.size(), 2u);
    // The second bar starts where the notes of the first end, at 3 * 480 = 1440, and not at the
    // 1920 of a full 4/4 bar.
    EXPECT_EQ(notes[1].tick, 3u * 480);
}

}  // namespace
