// The show and song model in memory: show order, lookups, replacement,
// copies, file names, equality and the texts.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/common/file_names.h"
#include "core/Sources/showdata/indenting_ostreambuf.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "tests/support/shows/show_builder.h"

namespace {

using zarn::test::BuildShow;
using zarn::test::BuildSong;
using zarn::test::NoteOn;
using zarn::test::SongDef;
using zarn_midi::ShowData;
using zarn_midi::SongData;

TEST(ShowData, SongsComeInNumericOrder) {
    ShowData show("Show");
    for (const char* number : {"10", "2", "1", "2a"}) {
        show.AddSongData(std::make_shared<SongData>(number, std::string("Song ") + number, 480, 1920));
    }
    EXPECT_EQ(show.GetSongNumbers(), (std::vector<std::string>{"1", "2", "2a", "10"}));
    std::vector<std::string> names;
    for (const auto& [number, name] : show.GetSongNamesBySongNumber()) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"Song 1", "Song 2", "Song 2a", "Song 10"}));
    EXPECT_EQ(show.GetFileVersion(), cmn::FileVersion(2, 0));
    EXPECT_EQ(ShowData().GetFileVersion(), cmn::FileVersion(0, 0));
}

TEST(ShowData, LookupsFindEquivalentNumbers) {
    ShowData show("Show");
    show.AddSongData(std::make_shared<SongData>("2", "Two", 480, 1920));
    EXPECT_TRUE(show.SongExists("02"));
    EXPECT_EQ(show.GetActualSongNumber("002"), "2");
    EXPECT_EQ(show.GetSongData("02").GetSongName(), "Two");

    EXPECT_FALSE(show.SongExists("3"));
    EXPECT_THROW(show.GetSongData("3"), std::out_of_range);
    try {
        show.GetActualSongNumber("3");
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Song does not exist.");
    }
}

TEST(ShowData, AddingAnEquivalentNumberReplacesSongAndName) {
    ShowData show("Show");
    show.AddSongData(std::make_shared<SongData>("02", "Old", 480, 1920));
    show.AddSongData(std::make_shared<SongData>("2", "New", 96, 384));
    EXPECT_EQ(show.GetSongNumbers(), (std::vector<std::string>{"2"}));
    EXPECT_EQ(show.GetSongData("2").GetSongName(), "New");
    EXPECT_EQ(show.GetSongNamesBySongNumber().at("2"), "New");
    EXPECT_THROW(show.AddSongData(nullptr), std::invalid_argument);
}

TEST(ShowData, TrackOrderQueriesAreNotImplemented) {
    const ShowData show("Show");
    const std::vector<std::function<void()>> queries = {
        [&] { show.GetOrderedTracks(); },
        [&] { show.GetOrderedTracksByGroup(); },
        [&] { show.GetOrderedTrackNamesByGroup(); },
        [&] { show.GetOrderedTrackNames(); },
        [&] { show.GetMasterGroups(); },
        [&] { show.GetTrackNameByTrackId(); },
        [&] { show.GetOrderedTrackIdsForGroup(1); },
    };
    for (const auto& query : queries) {
        try {
            query();
            ADD_FAILURE() << "no error";
        } catch (const zarn_midi::ShowDataError& e) {
            EXPECT_STREQ(e.what(), "Not Implemented");
        }
    }
}

TEST(ShowData, CopiesShareTheSongs) {
    ShowData show = BuildShow("Show", {{.number = "1", .name = "One", .length = 3840}});
    const ShowData copy = show;
    EXPECT_EQ(&copy.GetSongData("1"), &show.GetSongData("1"));
    show.SetShowName("Renamed");
    EXPECT_EQ(copy.GetShowName(), "Show");
}

TEST(FileNames, ShowNamesAreFiltered) {
    struct Case {
        const char* text;
        const char* filtered;
    };
    const Case cases[] = {
        {"My Show - Act 1 (Tour)", "my_show___act_1_(tour)"},
        {"O'Neil & Co.", "oneil__co."},
        {"Show", "show"},
        {"../../etc/passwd", "....etcpasswd"},
        {"a\\b:c*?\"<>|\t\n", "abc"},
        {"Caf\xC3\xA9 \xE2\x80\x93 Z", "caf__z"},
        {"", ""},
        {"!!!", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cmn::filter_filename(c.text), c.filtered) << c.text;

    const ShowData show("My Show - Act 1 (Tour)");
    EXPECT_EQ(show.pl_file_name(), "my_show___act_1_(tour).showdata");
    EXPECT_EQ(show.dt_file_name(), "my_show___act_1_(tour)-dt.showdata");
    const ShowData plain("Show");
    EXPECT_EQ(plain.pl_file_name(), "show.showdata");
    EXPECT_EQ(plain.dt_file_name(), "show-dt.showdata");
    // A name made only of separators keeps no separator in its file name.
    EXPECT_EQ(ShowData("/../").pl_file_name(), "...showdata");
}

TEST(SongData, AssignmentSharesAndRefusesSelf) {
    auto source = BuildSong({.number = "3", .name = "Three", .ppqn = 96, .length = 1536});
    SongData song;
    song = *source;
    EXPECT_EQ(song, *source);
    EXPECT_EQ(&song.GetTimeline(), &source->GetTimeline());
    EXPECT_EQ(&song.GetVoiceData(), &source->GetVoiceData());
    try {
        SongData& self = song;
        song = self;
        ADD_FAILURE() << "no error";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "SongData::operator= Copy to self");
    }
    EXPECT_THROW(song.SetTimeline(nullptr), std::invalid_argument);
    EXPECT_THROW(song.SetVoiceData(nullptr), std::invalid_argument);
}

TEST(SongData, EqualityLooksAtEveryPart) {
    const SongDef def{.number = "1", .name = "One", .length = 3840, .tracks = {{.id = 0, .name = "Piano"}}};
    const auto base = BuildSong(def);
    EXPECT_EQ(*base, *BuildSong(def));

    std::vector<SongDef> variants(6, def);
    variants[0].number = "01";
    variants[1].name = "Uno";
    variants[2].ppqn = 96;
    variants[3].length = 3841;
    variants[4].tempos = {{0, 400000}};
    variants[5].tracks[0].events = {NoteOn(0, 60)};  // only the voice data differs
    for (const SongDef& variant : variants) EXPECT_NE(*base, *BuildSong(variant)) << variant.number;
    EXPECT_EQ(base->GetSongStartTickIndex(), 1920u);
}

TEST(ShowData, EqualityComparesNameAndSongsButNotVersion) {
    const ShowData a = BuildShow("Show", {{.number = "1", .name = "One", .length = 1920}});
    ShowData b = BuildShow("Show", {{.number = "1", .name = "One", .length = 1920}});
    EXPECT_EQ(a, b);
    EXPECT_NE(a, BuildShow("Other", {{.number = "1", .name = "One", .length = 1920}}));
    EXPECT_NE(a, BuildShow("Show", {}));
    b.AddSongData(std::make_shared<SongData>("2", "Two", 480, 1920));
    EXPECT_NE(a, b);
}

TEST(IndentingOStreambuf, IndentsLinesAndNests) {
    std::ostringstream out;
    out << "top\n";
    {
        zarn_midi::IndentingOStreambuf outer(out, 4);
        out << "a\n\nb" << std::endl;
        {
            zarn_midi::IndentingOStreambuf inner(out, 2);
            out << "c\nd\n";
        }
        out << "e\n";
    }
    out << "end\n";
    EXPECT_EQ(out.str(), "top\n    a\n\n    b\n      c\n      d\n    e\nend\n");
}

TEST(ShowData, TextsOfAPlainShow) {
    ShowData show = BuildShow("Show", {{.number = "2", .name = "Two", .length = 960},
                                       {.number = "10", .name = "Ten", .length = 960}});
    std::ostringstream brief;
    show.WriteString(brief);
    EXPECT_EQ(brief.str(), "ShowData(Show)\t2: Two\n\t10: Ten\n");

    // The long text needs the track order, which a plain show lacks.
    std::ostringstream out;
    EXPECT_THROW(show.WriteStringExt(out), zarn_midi::ShowDataError);
    EXPECT_EQ(out.str(),
              "Show Name: Show\n"
              "ShowData File Version: 2.0\n"
              "PL Filename: show.showdata\n"
              "Songs: \n"
              "    2: Two\n"
              "    10: Ten\n"
              "Track Order: ");
    // The stream has its own buffer back.
    out << "x\n";
    EXPECT_EQ(out.str().substr(out.str().size() - 2), "x\n");
}

TEST(SongData, Texts) {
    auto song = BuildSong({.number = "7", .name = "Finale", .ppqn = 96, .length = 96,
                           .tracks = {{.id = 2, .name = "Flute", .events = {NoteOn(0, 72)}}}});
    std::ostringstream brief;
    song->WriteString(brief);
    EXPECT_EQ(brief.str(), "SongData(song_number=7, song_name=Finale, ppqn=96, song_length=96, track_count=1)");

    std::ostringstream ext;
    song->WriteStringExt(ext);
    const std::string text = ext.str();
    EXPECT_EQ(text.rfind("Song Number: 7\nSong Name: Finale\nPPQN: 96\nSong Length: 96\nTrack Count: 1\nTimeline(", 0),
              0u);
    EXPECT_NE(text.find("VoiceData(track_count=1)\n\tZARNVoiceTrack(track_name=Flute"), std::string::npos);
    EXPECT_NE(text.find("\t\t\tNoteOn(status=0x92, data1=72, data2=100)\n\n"), std::string::npos);

    std::ostringstream tracks;
    song->WriteStringTracks(tracks, 1);
    EXPECT_EQ(tracks.str().rfind("\tSongData(song_number=7", 0), 0u);
    EXPECT_NE(tracks.str().find("\n\t\tVoiceData(track_count=1)\n\t\t\tZARNVoiceTrack("), std::string::npos);
}

}  // namespace
