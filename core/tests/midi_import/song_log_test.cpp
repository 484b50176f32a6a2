// Song logs from the markers of a MIDI file: identity, paired regions, in and
// out points, single-tick events and event ids.
#include "core/Sources/changelog/song_log.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Sources/changelog/change_log_exceptions.h"
#include "core/Sources/common/file_version.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/tests/midi_import/import_test_support.h"
#include "tests/support/temp_dir.h"
#include "tests/support/shows/region_lines.h"

namespace {

using namespace import_test;
using Markers = std::vector<std::pair<uint32_t, std::string>>;
using Lines = std::vector<std::string>;

CL::SongLog LogOf(const Files& files, const Markers& markers, const CL::CLGenerationProperties& properties = {},
                  const std::string& name = "@s 1 @n Song.mid") {
    return CL::SongLog(files.Read(name, SongWithMarkers(markers)), properties);
}

TEST(SongLogFromMidi, PairedRegions) {
    struct Case {
        const char* name;
        Markers markers;
        Lines vamps, repeats, fermatas;
    };
    const Case cases[] = {
        {"one vamp", {{0, "@vs"}, {1920, "@ve"}}, {"0-1920 0"}, {}, {}},
        {"one marker closes a vamp and opens the next",
         {{0, "@vs 3"}, {1920, "@ve @vs"}, {3840, "@ve"}},
         {"0-1920 3", "1920-3840 0"},
         {},
         {}},
        {"repeats with and without a count",
         {{0, "@rs 4"}, {1920, "@re @rs"}, {3840, "@re"}},
         {},
         {"0-1920 4", "1920-3840 2"},
         {}},
        {"a fermata, and regions of different kinds overlapping",
         {{0, "@vs 1"}, {480, "@f"}, {960, "@j @rs"}, {1920, "@ve"}, {3840, "@re"}},
         {"0-1920 1"},
         {"960-3840 2"},
         {"480-960 0"}},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CL::SongLog log = LogOf(files, c.markers);
        EXPECT_EQ(zarn::test::RegionLines(log.GetVamps()), c.vamps);
        EXPECT_EQ(zarn::test::RegionLines(log.GetRepeats()), c.repeats);
        EXPECT_EQ(zarn::test::RegionLines(log.GetFermatas()), c.fermatas);
    }
}

TEST(SongLogFromMidi, UnpairedHalves) {
    struct Case {
        Markers markers;
        std::string message;
    };
    const Case cases[] = {
        {{{0, "@ve"}}, "Found @ve at 0. Expected @vs"},
        {{{0, "@vs"}, {960, "@vs"}}, "Found @vs at 960. Expected @ve"},
        {{{0, "@vs 2"}}, "Found @vs at 0 without corresponding @ve"},
        {{{480, "@re"}}, "Found @re at 480. Expected @rs"},
        {{{0, "@rs"}, {960, "@rs 3"}}, "Found @rs at 960. Expected @re"},
        {{{960, "@rs"}}, "Found @rs at 960 without corresponding @re"},
        {{{0, "@j"}}, "Found @j at 0. Expected @f"},
        {{{0, "@f"}, {480, "@f"}}, "Found @f at 480. Expected @j"},
        {{{480, "@f"}}, "Found @f at 480 without corresponding @j"},
        // Open regions are reported vamp, repeat, fermata.
        {{{0, "@f"}, {480, "@rs"}, {960, "@vs"}}, "Found @vs at 960 without corresponding @ve"},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            LogOf(files, c.markers);
            ADD_FAILURE() << "accepted";
        } catch (const CL::MIDIFileLoopError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(SongLogFromMidi, IdentityPointsAndSingleEvents) {
    Files files;
    const CL::SongLog log =
        LogOf(files, {{0, "@m Top"}, {480, "@in1"}, {1920, "@c @m Verse @b 1"}, {3840, "@out2 @c2"}, {5760, "@in"}}, {},
              "@s 2 @n Ballad @a.mid");
    EXPECT_EQ(log.GetSongNumber(), "2");
    EXPECT_EQ(log.GetSongName(), "Ballad");
    EXPECT_EQ(log.GetAttaccaState(), 1);
    EXPECT_EQ(log.GetPulsesPerQuarterNote(), 480);
    EXPECT_EQ(log.GetSongLength(), 7680u);
    ASSERT_EQ(log.GetMarkers().size(), 2u);
    EXPECT_EQ(log.GetMarkers()[0].abs_time(), 0u);  // a marker at tick 0 is kept
    EXPECT_EQ(log.GetMarkers()[0].value(), "Top");
    EXPECT_EQ(log.GetMarkers()[1].value(), "Verse");
    ASSERT_EQ(log.GetCaesuras().size(), 2u);
    EXPECT_EQ(log.GetCaesuras()[0].abs_time(), 1920u);
    EXPECT_EQ(log.GetCaesuras()[1].VersionTarget(), 2u);
    // "@in1" set the Parlune start only; "@in" later set both.
    EXPECT_TRUE(log.HasParluneStartTicks());
    EXPECT_EQ(log.GetParluneStartTicks(), 5760u);
    EXPECT_TRUE(log.HasDovetoneStartTicks());
    EXPECT_EQ(log.GetDovetoneStartTicks(), 5760u);
    EXPECT_FALSE(log.HasParluneEndTicks());
    EXPECT_TRUE(log.HasDovetoneEndTicks());
    EXPECT_EQ(log.GetDovetoneEndTicks(), 3840u);

    const CL::SongLog parluneOnly = LogOf(files, {{480, "@in1"}});
    EXPECT_TRUE(parluneOnly.HasParluneStartTicks());
    EXPECT_EQ(parluneOnly.GetParluneStartTicks(), 480u);
    EXPECT_FALSE(parluneOnly.HasDovetoneStartTicks());

    // Without advanced features no event gets an id.
    EXPECT_FALSE(log.HasAdvancedFeatures());
    EXPECT_THROW(LogOf(files, {{0, "Top"}}), CL::ArgError);
}

TEST(SongLogFromMidi, AmbientEffectsAndIdsWithAdvancedFeatures) {
    zarn::test::TempDir definitions;
    definitions.write("bell.json", R"({"effect_id": "bell-01"})");
    definitions.write("chime.json", R"({"effect_id": "chime-02"})");
    CL::CLGenerationProperties properties;
    properties.sfxDefinitionFolder = definitions.path().string();
    properties.advancedFeatures = true;
    Files files;

    const CL::SongLog log =
        LogOf(files, {{0, "@ambs bell @vs"}, {960, "@sfx chime"}, {1920, "@ambe chime @ve"}}, properties);
    ASSERT_EQ(log.GetSfxAmbients().size(), 1u);
    const CL::SfxAmbient& ambient = log.GetSfxAmbients()[0];
    EXPECT_EQ(ambient.start(), 0u);
    EXPECT_EQ(ambient.end(), 1920u);
    EXPECT_EQ(ambient.sfx_properties().effectId(), "bell-01");
    ASSERT_EQ(log.GetSfxs().size(), 1u);
    EXPECT_EQ(log.GetSfxs()[0].sfx_properties().effectId(), "chime-02");
    EXPECT_EQ(log.GetVamps()[0].EventId(), "1.vamp.1");
    EXPECT_FALSE(ambient.EventId().empty());

    // An ambient effect left open is an error like the other regions, reported after them.
    try {
        LogOf(files, {{0, "@ambs bell"}, {480, "@f"}}, properties);
        FAIL();
    } catch (const CL::MIDIFileLoopError& error) {
        EXPECT_STREQ(error.what(), "Found @f at 480 without corresponding @j");
    }
    try {
        LogOf(files, {{960, "@ambs bell"}}, properties);
        FAIL();
    } catch (const CL::MIDIFileLoopError& error) {
        EXPECT_STREQ(error.what(), "Found @ambs at 960 without corresponding @ambe");
    }
    try {
        LogOf(files, {{960, "@ambe bell"}}, properties);
        FAIL();
    } catch (const CL::MIDIFileLoopError& error) {
        EXPECT_STREQ(error.what(), "Found @ambe at 960. Expected @ambs");
    }
}

// What the change-log reader leaves out (a caesura or sound effect on the
// first tick) is not imported: the song log saves as it was imported, and
// the packager is told what was left out.
TEST(SongLogFromMidi, WhatASaveWouldLoseIsLeftOutWithAWarning) {
    zarn::test::TempDir definitions;
    definitions.write("bell.json", R"({"effect_id": "bell-01"})");
    CL::CLGenerationProperties properties;
    properties.sfxDefinitionFolder = definitions.path().string();
    properties.advancedFeatures = true;
    struct Case {
        const char* name;
        Markers markers;
        size_t caesuras, sfxs, vamps;
        std::string warnings;
    };
    const Case cases[] = {
        {"a caesura on the first tick",
         {{0, "@c"}, {2400, "@c"}},
         1, 0, 0,
         "Caesura at 0 left out: a change log cannot keep it on the first tick of the song; place it later.\n"},
        {"a targeted caesura on the first tick beside a marker",
         {{0, "@c1 @m Top"}},
         0, 0, 0,
         "Caesura at 0 left out: a change log cannot keep it on the first tick of the song; place it later.\n"},
        {"a sound effect on the first tick",
         {{0, "@sfx bell"}, {960, "@sfx bell"}},
         0, 1, 0,
         "Sound effect at 0 left out: a change log cannot keep it on the first tick of the song; place it "
         "later.\n"},
        {"nothing to leave out", {{960, "@vs"}, {1920, "@c @ve"}}, 1, 0, 1, ""},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearWarnings();
        CL::SongLog log = LogOf(files, c.markers, properties);
        EXPECT_EQ(Warnings(), c.warnings);
        EXPECT_EQ(log.GetCaesuras().size(), c.caesuras);
        EXPECT_EQ(log.GetSfxs().size(), c.sfxs);
        EXPECT_EQ(log.GetVamps().size(), c.vamps);

        std::ostringstream out;
        log.WriteBinary(out, CL::LatestFileVersion);
        std::istringstream in(out.str());
        in.exceptions(std::ios::failbit | std::ios::badbit);
        EXPECT_TRUE(CL::SongLog(in, CL::LatestFileVersion) == log) << "saved and opened again, the song changed";
    }
}

}  // namespace
