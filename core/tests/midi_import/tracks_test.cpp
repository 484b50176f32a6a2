// Voice tracks, voice data and songs from MIDI files: track-name tokens and
// groups, range controllers, filtered controllers and the song's own errors.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/common/file_names.h"
#include "core/Sources/import/cl_generation_properties.h"
#include "core/Sources/showdata/groups.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/showdata/song_data.h"
#include "core/Sources/showdata/voice_data.h"
#include "core/Sources/showdata/voice_track.h"
#include "core/tests/midi_import/import_test_support.h"

namespace {

using namespace import_test;
using zarn_midi::Groups;
using zarn_midi::VoiceEvent;
using zarn_midi::VoiceTrack;

template <class E>
bool Is(const std::exception& error) {
    return dynamic_cast<const E*>(&error) != nullptr;
}

TEST(TrackNameTokens, Applied) {
    struct Case {
        std::string fullName;
        std::string name;
        std::string group;  // empty: none
        std::optional<uint16_t> channel;
        std::string primary;
        std::string sub;
        bool hifiOnly;
    };
    const Case cases[] = {
        {"Violin 1 @g Strings @p 2 @ch 10 @tn Violin:hifi @honly", "Violin 1", "Strings", 0x19, "Violin", "hifi", true},
        {"Flute", "Flute", "", std::nullopt, "", "", false},
        {"Horn @p 2", "Horn", "", std::nullopt, "", "", false},
        {"Horn @p 2.5 @ch 1", "Horn", "", 0x10, "", "", false},
        {"Horn @ch 16 @p 1", "Horn", "", 0x0F, "", "", false},
        {"Horn @p 65535 @ch 1", "Horn", "", 0xFFE0, "", "", false},
        {"Name @x 1", "Name @x 1", "", std::nullopt, "", "", false},
        {"Oboe @tn Oboe", "Oboe", "", std::nullopt, "Oboe", "", false},
        {"Oboe @tn a:b:c", "Oboe", "", std::nullopt, "a", "b", false},
        {"Oboe @honly @g Winds", "Oboe", "Winds", std::nullopt, "", "", true},
        {"  Tuba   @g  Low Brass ", "Tuba", "Low Brass", std::nullopt, "", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        Groups groups;
        auto track = std::make_shared<VoiceTrack>(3, c.fullName);
        groups.AddTrack(track);
        EXPECT_EQ(track->GetTrackName(), c.name);
        if (c.group.empty()) {
            EXPECT_EQ(groups.size(), 0u);
            EXPECT_EQ(track->GetGroupId(), 0);
        } else {
            EXPECT_EQ(track->GetGroupId(), 1);
            EXPECT_EQ(groups.GetGroupName(1), c.group);
            EXPECT_EQ(groups.GetGroup(1), Groups::TrackIds{3});
        }
        EXPECT_EQ(track->HasAssignedChannel(), c.channel.has_value());
        if (c.channel) {
            EXPECT_EQ(track->GetAssignedChannel(), *c.channel);
        }
        EXPECT_EQ(track->GetPrimaryLabel(), c.primary);
        EXPECT_EQ(track->GetSubLabel(), c.sub);
        EXPECT_EQ(track->GetHifiOnly(), c.hifiOnly);
    }
}

TEST(TrackNameTokens, Refused) {
    struct Case {
        std::string fullName;
        bool (*isExpectedType)(const std::exception&);
        std::string message;
    };
    const Case cases[] = {
        {"Horn @p two @ch 1", Is<zarn_midi::InvalidPort>,
         "two is not a valid port number. track name: \"Horn @p two @ch 1\""},
        {"Horn @p -1 @ch 1", Is<zarn_midi::InvalidPort>,
         "-1 is not a valid port number. track name: \"Horn @p -1 @ch 1\""},
        {"Horn @p 1 @ch 65536", Is<zarn_midi::InvalidChannel>,
         "65536 is not a valid channel number. track name: \"Horn @p 1 @ch 65536\""},
        {"Horn @p 1 @ch", Is<zarn_midi::InvalidChannel>,
         " is not a valid channel number. track name: \"Horn @p 1 @ch\""},
        {"@g Strings", Is<zarn_midi::InvalidToken>,
         "Strings is not a valid track name token. track name: \"@g Strings\""},
        // A delimiter right after another is the first one's value.
        {"Viola @g@p 1", Is<zarn_midi::InvalidToken>,
         "1 is not a valid track name token. track name: \"Viola @g@p 1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fullName);
        Groups groups;
        auto track = std::make_shared<VoiceTrack>(0, c.fullName);
        try {
            groups.AddTrack(track);
            ADD_FAILURE() << "accepted";
        } catch (const zarn_midi::GroupsException& error) {
            EXPECT_TRUE(c.isExpectedType(error));
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

TEST(TrackNameTokens, GroupsAreSharedByNameAndEndAt255) {
    Groups groups;
    const char* names[] = {"Tpt @g Brass", "Tbn @g Brass", "Fl @g Winds", "Viola @g@p 1"};
    std::vector<std::shared_ptr<VoiceTrack>> tracks;
    for (uint16_t id = 0; id < 4; ++id) {
        tracks.push_back(std::make_shared<VoiceTrack>(id, names[id]));
        if (id < 3) groups.AddTrack(tracks.back());
    }
    EXPECT_EQ(tracks[0]->GetGroupId(), 1);
    EXPECT_EQ(tracks[1]->GetGroupId(), 1);
    EXPECT_EQ(tracks[2]->GetGroupId(), 2);
    EXPECT_EQ(groups.GetGroup(1), (Groups::TrackIds{0, 1}));
    EXPECT_EQ(groups.GetGroupId("Winds"), 2);
    // A failed name keeps what its earlier tokens did: the group named "@p".
    EXPECT_THROW(groups.AddTrack(tracks[3]), zarn_midi::InvalidToken);
    EXPECT_EQ(tracks[3]->GetTrackName(), "Viola");
    EXPECT_EQ(groups.GetGroupId("@p"), 3);

    Groups many;
    for (int i = 1; i <= 255; ++i) {
        many.AddTrack(std::make_shared<VoiceTrack>(static_cast<uint16_t>(i), "T @g G" + std::to_string(i)));
    }
    EXPECT_EQ(many.size(), 255u);
    EXPECT_EQ(many.GetGroupCounter(), 255);
    many.AddTrack(std::make_shared<VoiceTrack>(300, "T @g G7"));  // a known group is still fine
    EXPECT_THROW(many.AddTrack(std::make_shared<VoiceTrack>(301, "T @g G256")), zarn_midi::GroupsException);
    EXPECT_EQ(many.size(), 255u);
}

// A file with a conductor, a page track and one voice track that `fill`
// writes after its name.
std_midi::MIDIFile WithVoice(const Files& files, const std::function<void(SmfTrack&)>& fill,
                             const std::string& name = "Piano") {
    SmfWriter midi = SongWithMarkers({});
    SmfTrack& voice = midi.AddTrack();
    if (!name.empty()) voice.TrackName(name);
    fill(voice);
    return files.Read("voice.mid", midi);
}

const char kAllowed[] =
    "\tThe following are allowed and the above is not in the list: 1, 4, 5, 7, 10, 11, 28, 29, 32, 64, 68, 71, 72, "
    "73, 75, 76, 84, 90, 91, 93\n";

TEST(VoiceTrackFromMidi, RangesAndControllers) {
    struct Case {
        const char* name;
        std::function<void(SmfTrack&)> fill;
        std::pair<uint8_t, uint8_t> range;
        std::vector<VoiceEvent> events;
        std::string warnings;
    };
    const Case cases[] = {
        {"range from CC 28 and 29, not stored",
         [](SmfTrack& t) {
             t.ControlChange(0, 0, 28, 40).ControlChange(0, 0, 29, 84).NoteOn(0, 0, 60, 90).EndOfTrack(10);
         },
         {40, 84},
         {{0, 0x90, 60, 90}},
         ""},
        {"range (0, 0) is no range",
         [](SmfTrack& t) { t.ControlChange(0, 0, 28, 0).ControlChange(0, 0, 29, 0).EndOfTrack(10); },
         {255, 255},
         {},
         "Track \"Piano\" has range = (0, 0). Assuming that this track is non-transposing.\n"},
        {"the first range value in list order stays (controllers are listed in reverse reading order)",
         [](SmfTrack& t) { t.ControlChange(0, 0, 28, 40).ControlChange(0, 0, 28, 50).EndOfTrack(10); },
         {50, 255},
         {},
         "Track Piano has multiple range_low CCs at time 0. Using first value = 50\n"},
        {"any controller at tick 0 is stored; later only the allowed ones",
         [](SmfTrack& t) {
             t.ControlChange(0, 0, 2, 1).ControlChange(480, 0, 2, 2).ControlChange(960, 0, 3, 3);
             t.ControlChange(960, 0, 7, 90).EndOfTrack(1000);
         },
         {255, 255},
         {{0, 0xB0, 2, 1}, {960, 0xB0, 7, 90}},
         std::string("disallowed cc 2 found at 480 in Piano. Ignoring.\n") + kAllowed +
             "disallowed cc 3 found at 960 in Piano. Ignoring.\n"},
        {"sustain only fully down or up",
         [](SmfTrack& t) {
             t.ControlChange(96, 0, 64, 64).ControlChange(200, 0, 64, 127).ControlChange(300, 0, 64, 0).EndOfTrack(400);
         },
         {255, 255},
         {{96, 0xB0, 64, 0}, {200, 0xB0, 64, 127}, {300, 0xB0, 64, 0}},
         "disallowed value for CC64: 64 found at 96 in Piano. Replacing with 0.\n"},
        {"CC 25 belongs to the page track",
         [](SmfTrack& t) { t.NoteOn(0, 0, 60, 1).ControlChange(480, 0, 25, 1).EndOfTrack(500); },
         {255, 255},
         {{0, 0x90, 60, 1}},
         "CC 25 found at 480, not in PDF track.\n"},
    };
    Files files;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = WithVoice(files, c.fill);
        ClearWarnings();
        const VoiceTrack track(*file.GetTracks().back());
        EXPECT_EQ(track.GetTrackName(), "Piano");
        EXPECT_EQ(track.GetRange(), c.range);
        EXPECT_EQ(track.GetEvents(), c.events);
        EXPECT_EQ(Warnings(), c.warnings);
    }
}

TEST(VoiceTrackFromMidi, TracksThatCannotBeVoices) {
    Files files;
    const auto unnamed = WithVoice(
        files, [](SmfTrack& t) { t.NoteOn(0, 0, 60, 1).EndOfTrack(10); }, "");
    try {
        VoiceTrack track(*unnamed.GetTracks().back());
        FAIL();
    } catch (const zarn_midi::NoTrackName& error) {
        EXPECT_STREQ(error.what(), "Track name not found for track_id 3");
    }
    SmfWriter late = SongWithMarkers({});
    late.AddTrack().Meta(10, 0x03, "Late").EndOfTrack(20);
    const auto lateFile = files.Read("late.mid", late);
    try {
        VoiceTrack track(*lateFile.GetTracks().back());
        FAIL();
    } catch (const zarn_midi::MissingEvents& error) {
        EXPECT_STREQ(error.what(), "Required initial events not found for track_id 3");
    }
}

TEST(VoiceDataFromMidi, TracksAfterTheConductorWithoutThePageTrack) {
    SmfWriter midi(480);
    midi.AddTrack()
        .TrackName("Conductor")
        .Tempo(0, 500000)
        .KeySignature(0, 0, 0)
        .TimeSignature(0, 4, 2, 24, 8)
        .EndOfTrack(1920);
    midi.AddTrack().TrackName("Piano @g Keys").NoteOn(0, 5, 60, 1).EndOfTrack(1920);
    midi.AddTrack().TrackName("PDF").ControlChange(0, 0, 20, 1).EndOfTrack(1920);
    midi.AddTrack().TrackName("Bass @g Keys").NoteOn(0, 5, 40, 1).EndOfTrack(1920);
    for (int i = 0; i < 14; ++i) midi.AddTrack().TrackName("Extra").EndOfTrack(1);
    midi.AddTrack().TrackName("Seventeenth").NoteOn(0, 0, 50, 1).EndOfTrack(1);
    Files files;
    const zarn_midi::VoiceData data(files.Read("v.mid", midi));
    ASSERT_EQ(data.GetTrackCount(), 17);
    EXPECT_EQ(data.GetTrack(0).GetTrackName(), "Piano");
    EXPECT_EQ(data.GetTrack(0).GetEvents().front().GetChannel(), 0);
    EXPECT_EQ(data.GetTrack(1).GetTrackName(), "Bass");
    EXPECT_EQ(data.GetTrack(1).GetEvents().front().GetChannel(), 1);
    EXPECT_EQ(data.GetGroups().GetGroup(data.GetGroups().GetGroupId("Keys")), (Groups::TrackIds{0, 1}));
    const VoiceTrack& seventeenth = data.GetTrack(16);
    EXPECT_EQ(seventeenth.GetTrackName(), "Seventeenth");
    EXPECT_EQ(seventeenth.GetEvents().front().GetChannel(), 0);
    EXPECT_EQ(seventeenth.GetPort(), 1);
}

// Outside files keep every controller and the channel their track names assign.
TEST(VoiceDataFromMidi, PackagedFilesKeepTheirChannelsAndControllers) {
    SmfWriter midi(480);
    midi.AddTrack().TrackName("Conductor").Tempo(0, 500000).KeySignature(0, 0, 0).TimeSignature(0, 4, 2, 24, 8).EndOfTrack(1920);
    midi.AddTrack()
        .TrackName("Drums @p 1 @ch 10 @g Band")
        .NoteOn(0, 0, 36, 100)
        .ControlChange(480, 0, 101, 0)
        .ControlChange(480, 0, 64, 90)
        .EndOfTrack(1920);
    midi.AddTrack().TrackName("Lead @p 1 @ch 1").NoteOn(0, 0, 60, 1).EndOfTrack(1920);
    midi.AddTrack().TrackName("Unassigned").NoteOn(0, 0, 62, 1).EndOfTrack(1920);
    Files files;
    const auto file = files.Read("packaged.mid", midi);
    CL::CLGenerationProperties properties;
    properties.channelsFromTrackNames = true;
    properties.keepAllControllers = true;
    ClearWarnings();
    const zarn_midi::VoiceData data(file, properties);
    ASSERT_EQ(data.GetTrackCount(), 3);
    const VoiceTrack& drums = data.GetTrack(9);
    EXPECT_EQ(drums.GetTrackName(), "Drums");
    EXPECT_EQ(drums.GetEvents(), (std::vector<VoiceEvent>{{0, 0x99, 36, 100}, {480, 0xB9, 64, 90}, {480, 0xB9, 101, 0}}));
    EXPECT_EQ(data.GetGroups().GetGroup(data.GetGroups().GetGroupId("Band")), (Groups::TrackIds{9}));
    EXPECT_EQ(data.GetTrack(0).GetTrackName(), "Lead");
    // A track without an assignment keeps the id of its position.
    EXPECT_EQ(data.GetTrack(2).GetTrackName(), "Unassigned");
    EXPECT_EQ(Warnings(), "");

    // Without the properties the same file plays by position, as shows always have.
    const zarn_midi::VoiceData byPosition(file);
    EXPECT_EQ(byPosition.GetTrack(0).GetTrackName(), "Drums");
    EXPECT_EQ(byPosition.GetTrack(0).GetEvents(), (std::vector<VoiceEvent>{{0, 0x90, 36, 100}, {480, 0xB0, 64, 0}}));

    SmfWriter twice = midi;
    twice.AddTrack().TrackName("More Drums @p 1 @ch 10").NoteOn(0, 0, 38, 1).EndOfTrack(1920);
    try {
        const zarn_midi::VoiceData clash(files.Read("twice.mid", twice), properties);
        FAIL() << "two tracks on one channel";
    } catch (const zarn_midi::DuplicateTrackID& error) {
        EXPECT_STREQ(error.what(), "Track \"More Drums\" plays on port 1 channel 10, as track \"Drums\" does");
    }
}

// A player sends one tick's messages as the file gives them: a note
// released and then the pedal pressed stops, the other way round it rings.
// With the property the track keeps that order; without it, the reader's
// packet order (controllers and programs first) as shows always had.
TEST(VoiceDataFromMidi, OneTickKeepsTheFilesOrderWhenAsked) {
    SmfWriter midi(480);
    midi.AddTrack().TrackName("Conductor").Tempo(0, 500000).KeySignature(0, 0, 0).TimeSignature(0, 4, 2, 24, 8).EndOfTrack(1920);
    midi.AddTrack()
        .TrackName("Piano")
        .NoteOn(0, 0, 48, 100)
        .NoteOff(480, 0, 48)
        .ControlChange(480, 0, 64, 127)
        .ProgramChange(480, 0, 5)
        .NoteOn(480, 0, 60, 90)
        .EndOfTrack(1920);
    Files files;
    const auto file = files.Read("pedal.mid", midi);
    const struct {
        bool keepTickOrder;
        std::vector<VoiceEvent> events;
    } cases[] = {
        {true, {{0, 0x90, 48, 100}, {480, 0x80, 48, 0}, {480, 0xB0, 64, 127}, {480, 0xC0, 5, 0}, {480, 0x90, 60, 90}}},
        {false, {{0, 0x90, 48, 100}, {480, 0xC0, 5, 0}, {480, 0xB0, 64, 127}, {480, 0x80, 48, 0}, {480, 0x90, 60, 90}}},
    };
    for (const auto& c : cases) {
        CL::CLGenerationProperties properties;
        properties.keepTickOrder = c.keepTickOrder;
        const zarn_midi::VoiceData data(file, properties);
        EXPECT_EQ(data.GetTrack(0).GetEvents(), c.events) << "keepTickOrder " << c.keepTickOrder;
    }
}

TEST(SongDataFromMidi, IdentityWarningsAndGroupErrors) {
    Files files;
    ClearWarnings();
    SongSpec spec;
    spec.length = 3840;
    const std::string path = files.Write("@s 12 @n Finale @x.mid", Song(spec));
    const zarn_midi::SongData song(std_midi::MIDIFile(path), CL::CLGenerationProperties{});
    EXPECT_EQ(song.GetSongNumber(), "12");
    EXPECT_EQ(song.GetSongName(), "Finale");
    EXPECT_EQ(song.GetPulsesPerQuarterNote(), 480);
    EXPECT_EQ(song.GetSongLength(), 3840u);
    EXPECT_EQ(song.GetTimeline().GetMidiEndTicks(), 3840u);
    EXPECT_EQ(song.GetSongStartTickIndex(), 1920u);
    EXPECT_EQ(song.GetVoiceData().GetTrackCount(), 1);
    EXPECT_EQ(Warnings(), "\nWarnings for " + path + ":\n");

    SmfWriter badPort = Song(spec);
    badPort.AddTrack().TrackName("Horn @p two @ch 1").EndOfTrack(10);
    try {
        zarn_midi::SongData bad(files.Read("@s 12 @n Finale.mid", badPort), CL::CLGenerationProperties{});
        FAIL();
    } catch (const zarn_midi::GroupsException& error) {
        EXPECT_FALSE(Is<zarn_midi::InvalidPort>(error));
        EXPECT_STREQ(error.what(), "12: Finale 'two is not a valid port number. track name: \"Horn @p two @ch 1\"'");
    }
    EXPECT_THROW(zarn_midi::SongData(files.Read("Finale.mid", Song(spec)), CL::CLGenerationProperties{}),
                 cmn::FilenameError);
}

}  // namespace
