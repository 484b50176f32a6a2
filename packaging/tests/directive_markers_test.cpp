// A director's file whose conductor carries directive markers: they stay
// directives and act through the import, a faulty custom bar is refused
// naming its marker, and none of them is a length. The song's length comes
// from its tracks alone; only the bytes its markers take differ, and the
// beats a song may have grow with its file's bytes.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "packaging/Sources/normalise/normalised_song.h"
#include "packaging/Sources/smf/smf_writer.h"
#include "packaging/tests/strict_import.h"
#include "tests/support/shows/region_lines.h"

namespace {

using testing::ElementsAre;
using zarn::packaging::NormalisedSong;
using zarn::packaging::NormaliseMidiFile;
using zarn::packaging::NormaliseOptions;
using zarn::packaging::SmfTrack;
using zarn::packaging::SmfWriter;
using zarn::packaging::SongRefused;
using Lines = std::vector<std::string>;
using Markers = std::vector<std::pair<uint32_t, std::string>>;

constexpr uint16_t kQuarter = 480;
constexpr uint32_t kLeadIn = 3 * kQuarter;  // one bar of 3/4
constexpr uint32_t kNotesEnd = 36 * kQuarter;

// Verse, a vamp of four with the bar "4A" at its end and bar 5 after it, a
// marker with a word that is no directive, and a fermata.
const Markers kDirections = {{1440, "@m Verse @b 1"}, {4320, "@vs 4"},          {7200, "@ve @b 4A"},
                             {8640, "@b 5"},          {9000, "@k 5 @m Chorus"}, {10080, "@f"},
                             {10560, "@j"}};

// In 3/4, with voices already named for the import and a score page track;
// the conductor ends at `end`.
std::vector<uint8_t> DirectorsFile(uint32_t end, const Markers& markers = kDirections) {
    SmfWriter midi(kQuarter);
    SmfTrack& conductor = midi.AddTrack();
    conductor.TrackName("Conductor").Tempo(0, 750000).KeySignature(0, -2, 0).TimeSignature(0, 3, 2, 24, 8);
    for (const auto& [tick, text] : markers) conductor.Marker(tick, text);
    conductor.EndOfTrack(end);
    midi.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).ControlChange(4320, 0, 20, 2).EndOfTrack(4320);
    SmfTrack& guitar = midi.AddTrack();
    guitar.TrackName("Guitar @g Rhythm @p 1 @ch 1");
    SmfTrack& flute = midi.AddTrack();
    flute.TrackName("Flute @g Winds @p 1 @ch 2");
    for (uint32_t tick = 0; tick < kNotesEnd; tick += kQuarter) {
        const auto step = static_cast<uint8_t>(tick / kQuarter);
        guitar.NoteOn(tick, 0, 46 + step % 12, 96).NoteOff(tick + 440, 0, 46 + step % 12);
        flute.NoteOn(tick, 1, 70 + step % 7, 80).NoteOff(tick + 440, 1, 70 + step % 7);
    }
    guitar.EndOfTrack(kNotesEnd);
    flute.EndOfTrack(kNotesEnd);
    return midi.GetBytes();
}

TEST(DirectiveMarkers, ADirectorsFileKeepsThemAndTheyAct) {
    const NormalisedSong song = NormaliseMidiFile(DirectorsFile(kNotesEnd));
    packaging_test::ExpectImports(song.smf, "the director's file");
    // "@k" is no directive: that marker is a named one, as in the editor.
    EXPECT_THAT(packaging_test::StrictMarkers(packaging_test::ReadStrictly(song.smf)),
                ElementsAre(std::pair{1440 + kLeadIn, std::string("@m Verse @b 1")},
                            std::pair{4320 + kLeadIn, std::string("@vs 4")},
                            std::pair{7200 + kLeadIn, std::string("@ve @b 4A")},
                            std::pair{8640 + kLeadIn, std::string("@b 5")},
                            std::pair{9000 + kLeadIn, std::string("@m k 5 m Chorus")},
                            std::pair{10080 + kLeadIn, std::string("@f")},
                            std::pair{10560 + kLeadIn, std::string("@j")}));

    const CL::SongLog log(packaging_test::ReadStrictly(song.smf), CL::CLGenerationProperties{});
    EXPECT_THAT(zarn::test::RegionLines(log.GetVamps()), ElementsAre("5760-8640 4"));
    EXPECT_THAT(zarn::test::RegionLines(log.GetFermatas()), ElementsAre("11520-12000 0"));
    Lines markers;
    for (const auto& marker : log.GetMarkers()) {
        markers.push_back(std::to_string(marker.abs_time()) + " " + marker.value());
    }
    EXPECT_THAT(markers, ElementsAre("2880 Verse", "10440 k 5 m Chorus"));
    const zarn_midi::SongData imported = packaging_test::ImportSong(song.smf);
    Lines bars;
    for (const auto& beat : imported.GetTimeline().GetBarsBeats()) {
        if (beat.beat_number() == 1) bars.push_back(std::string(beat.bar_name()));
    }
    EXPECT_THAT(bars, ElementsAre("0", "1", "1", "2", "3", "4", "4A", "5", "6", "7", "8", "9", "10", "11"));
}

// The bars below are the file's own, its first bar being bar 1.
TEST(DirectiveMarkers, AFaultyCustomBarIsRefusedNamingItsMarker) {
    const struct {
        const char* name;
        Markers markers;
        const char* says;  // empty: the file packages
    } cases[] = {
        {"a bar named with other than a number and the bar after it named by nothing",
         {{1440, "@m Verse @b 1"}, {4320, "@vs 4"}, {7200, "@ve @b 4A"}, {8640, "@k 5 @m Chorus"}, {10080, "@f"},
          {10560, "@j"}},
         "the marker \"@ve @b 4A\" in bar 6 names its bar \"4A\", which is no number to count the bars after it on "
         "from: the bar after it needs an \"@b\" marker of its own"},
        {"a bar named with other than a number two bars before the next named one",
         {{7200, "@b 4A"}, {10080, "@b 6"}},
         "the marker \"@b 4A\" in bar 6 names its bar \"4A\", which is no number to count the bars after it on "
         "from: the bar after it needs an \"@b\" marker of its own"},
        {"the song's last bar named with other than a number", {{17280, "@b 12A"}}, ""},
        {"a custom bar on a bar's second beat", {{1920, "@b 7"}},
         "the marker \"@b 7\" in bar 2 names a bar, but it is not at the bar's first beat"},
        {"a custom bar without a name", {{2880, "@m Intro @b"}},
         "the marker \"@m Intro @b\" in bar 3 gives \"@b\" no bar name"},
        {"a bar name of eight characters", {{2880, "@b 12345678"}},
         "the marker \"@b 12345678\" in bar 3 names its bar \"12345678\", longer than the 7 characters a bar's name "
         "may have"},
        {"a number the bars after it count past seven characters", {{15840, "@b 9999999"}},
         "the marker \"@b 9999999\" in bar 12 names its bar \"9999999\", and the bars after it, numbered on from it, "
         "would reach 10000000, longer than the 7 characters a bar's name may have"},
        {"a number the bars after it count up to seven characters", {{15840, "@b 9999998"}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = DirectorsFile(kNotesEnd, c.markers);
        try {
            const NormalisedSong song = NormaliseMidiFile(bytes);
            EXPECT_STREQ(c.says, "") << "not refused";
            packaging_test::ExpectImports(song.smf, c.name);
        } catch (const SongRefused& e) {
            EXPECT_EQ(e.what(), std::string(c.says));
        }
        // Named markers only, nothing of them is refused.
        packaging_test::ExpectImports(NormaliseMidiFile(bytes, {.keepDirectiveMarkers = false}).smf, c.name);
    }
}

std::optional<NormalisedSong> Normalised(const std::vector<uint8_t>& bytes, bool keepDirectives, std::string& refusal) {
    try {
        return NormaliseMidiFile(bytes, NormaliseOptions{.keepDirectiveMarkers = keepDirectives});
    } catch (const SongRefused& e) {
        refusal = e.what();
        return std::nullopt;
    }
}

// The conductor's end that gives the song exactly as many beats as its
// file with named markers may have: kept directives take fewer bytes.
uint32_t EndAtTheBeatsOfItsBytes() {
    std::string refusal;
    // An end past 2^21 ticks takes as many bytes as this one.
    const auto plain = Normalised(DirectorsFile(1u << 22), false, refusal);
    if (!plain) throw std::logic_error("the director's file at 2^22 ticks is refused: " + refusal);
    const auto bars = static_cast<uint32_t>(plain->smf.size() * 16 / 3);
    // The bars cover the song's last tick: the lead-in and one tick past the end.
    return bars * kLeadIn - kLeadIn - 1;
}

TEST(DirectiveMarkers, ChangeNoLengthSoARefusalNamesTheSameBeats) {
    const struct {
        const char* name;
        uint32_t end;
        bool refusedPlain;
        bool refusedKept;
    } cases[] = {
        {"as long as its notes", kNotesEnd, false, false},
        {"far past the beats its bytes allow", 1u << 24, true, true},
        // The named markers' few more bytes let the same song through.
        {"at the beats its bytes allow", EndAtTheBeatsOfItsBytes(), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<uint8_t> bytes = DirectorsFile(c.end);
        std::string plainRefusal;
        std::string keptRefusal;
        const auto plain = Normalised(bytes, false, plainRefusal);
        const auto kept = Normalised(bytes, true, keptRefusal);
        ASSERT_EQ(!plain, c.refusedPlain) << plainRefusal;
        ASSERT_EQ(!kept, c.refusedKept) << keptRefusal;
        if (plain && kept) EXPECT_EQ(plain->barCount, kept->barCount);
        if (!plain) EXPECT_EQ(keptRefusal, plainRefusal);
        if (plain && !kept) {
            const size_t beats = packaging_test::ImportSong(plain->smf).GetTimeline().GetBarsBeats().size();
            EXPECT_EQ(keptRefusal, "it is too long for its notes: " + std::to_string(beats) + " beats");
        }
    }
}

}  // namespace
