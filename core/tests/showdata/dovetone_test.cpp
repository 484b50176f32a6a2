// The Dovetone variant: the track order block, ordered tracks and groups,
// hifi pairs, its versions, and the packager's file.
#include <gtest/gtest.h>

#include <ios>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Sources/showdata/dovetone_show_data.h"
#include "core/Sources/showdata/dovetone_show_data_packager.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/showdata/track_order.h"
#include "core/tests/events/event_test_support.h"
#include "core/tests/showdata/showdata_test_support.h"
#include "tests/support/hex_bytes.h"
#include "tests/support/shows/show_builder.h"

namespace {

using dt::DovetoneShowData;
using dt::DovetoneShowDataPackager;
using dt::TrackOrder;
using events_test::Hex;
using showdata_test::Bytes;
using showdata_test::ErrorOf;
using showdata_test::kV2;
using showdata_test::kV30;
using showdata_test::kV31;
using showdata_test::WithVersion;
using zarn::test::BuildShow;
using zarn::test::HexToString;
using zarn::test::NoteOn;
using zarn::test::SongDef;
using zarn::test::TrackDef;

DovetoneShowData Read(const std::string& bytes) {
    std::istringstream in(bytes);
    return DovetoneShowData(in);
}

// A packager holding a show whose first song has the given tracks, with the
// given order; a second song has tracks of its own that take no part.
DovetoneShowDataPackager Packager(const std::vector<TrackDef>& tracks, const TrackOrder& order) {
    DovetoneShowDataPackager packager;
    packager = BuildShow("Tour", {{.number = "1", .name = "First", .length = 1920, .tracks = tracks},
                                  {.number = "2", .name = "Second", .length = 960,
                                   .tracks = {{.id = 40, .name = "Elsewhere"}}}});
    packager.SetTrackOrder(order);
    return packager;
}

std::string WriteFile(const DovetoneShowDataPackager& packager, const cmn::FileVersion& version) {
    std::ostringstream out;
    packager.WriteBinary(out, version);
    return out.str();
}

TEST(TrackOrder, BlockImageAndLookups) {
    TrackOrder order(TrackOrder::Map{{5, 0}, {7, 1}});
    std::ostringstream out;
    order.WriteBinary(out);
    EXPECT_EQ(Hex(out.str()), "54 4F 52 44 02 00 05 00 00 00 07 00 01 00");

    std::istringstream in(out.str());
    const TrackOrder read(in);
    EXPECT_EQ(read.map(), (TrackOrder::Map{{5, 0}, {7, 1}}));
    EXPECT_EQ(read.at(7), 1);
    EXPECT_THROW(read.at(6), std::out_of_range);
    EXPECT_EQ(order[9], 0);  // a new id gets position 0
    EXPECT_EQ(order.size(), 3u);

    std::ostringstream text;
    read.WriteStringExt(text);
    EXPECT_EQ(text.str(), "(5 , 0)\n(7 , 1)\n");

    // A later pair of one id replaces the position.
    std::istringstream twice(HexToString("54 4F 52 44 02 00 05 00 03 00 05 00 09 00"));
    EXPECT_EQ(TrackOrder(twice).map(), (TrackOrder::Map{{5, 9}}));

    std::istringstream bad(HexToString("54 4F 52 58 00 00"));
    EXPECT_EQ(ErrorOf<dt::TrackOrderError>([&] { TrackOrder t(bad); }), "Invalid TrackOrder Header");
}

TEST(Dovetone, OrderedTracksFollowThePositions) {
    const auto show = Packager({{.id = 1, .name = "One"}, {.id = 2, .name = "Two"}, {.id = 3, .name = "Three"}},
                               TrackOrder::Map{{1, 2}, {2, 0}, {3, 1}});
    EXPECT_EQ(show.GetOrderedTracks(), (zarn_midi::TrackIdList{2, 3, 1}));
    EXPECT_EQ(show.GetOrderedTrackNames(), (std::vector<std::string>{"Two", "Three", "One"}));
    EXPECT_EQ(show.GetTrackNameByTrackId().at(3), "Three");
}

TEST(Dovetone, GroupsComeInTheOrderOfTheirEarliestTrack) {
    const auto show = Packager({{.id = 1, .name = "A1", .group = "A"},
                                {.id = 2, .name = "B2", .group = "B"},
                                {.id = 3, .name = "B3", .group = "B"},
                                {.id = 4, .name = "A4", .group = "A"}},
                               TrackOrder::Map{{1, 3}, {2, 0}, {3, 1}, {4, 2}});
    const zarn_midi::TracksByGroup expected = {{2, {{2, "B2"}, {3, "B3"}}}, {1, {{4, "A4"}, {1, "A1"}}}};
    EXPECT_EQ(show.GetOrderedTracksByGroup(), expected);
    const zarn_midi::TrackNamesByGroup names = {{"B", {"B2", "B3"}}, {"A", {"A4", "A1"}}};
    EXPECT_EQ(show.GetOrderedTrackNamesByGroup(), names);
    EXPECT_EQ(show.GetOrderedTrackIdsForGroup(1), (zarn_midi::TrackIdList{4, 1}));
    EXPECT_THROW(show.GetOrderedTrackIdsForGroup(3), std::out_of_range);
    EXPECT_EQ(show.GetMasterGroups().GetGroupName(2), "B");
}

TEST(Dovetone, GroupsWithoutTracksComeLastInAscendingId) {
    DovetoneShowDataPackager packager;
    zarn_midi::ShowData show = BuildShow("Tour", {{.number = "1", .name = "First", .length = 1920,
                                                   .tracks = {{.id = 1, .name = "A1", .group = "A"}}}});
    auto& groups = show.GetSongs().at("1")->GetVoiceData().GetGroups();
    groups.SetGroup(9, "Empty9", {});
    groups.SetGroup(5, "Empty5", {});
    packager = show;
    packager.SetTrackOrder(TrackOrder::Map{{1, 7}});
    const auto ordered = packager.GetOrderedTracksByGroup();
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].first, 1);
    EXPECT_EQ(ordered[1], (std::pair<uint8_t, std::vector<zarn_midi::NamedTrack>>{5, {}}));
    EXPECT_EQ(ordered[2].first, 9);
}

struct PairCase {
    const char* name;
    std::vector<TrackDef> tracks;
    dt::TrackPairs hifiByPrimary;
};

void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class HifiPairs : public testing::TestWithParam<PairCase> {};

TEST_P(HifiPairs, PairByLabels) {
    TrackOrder::Map order;
    for (const TrackDef& track : GetParam().tracks) order[track.id] = track.id;
    const auto show = Packager(GetParam().tracks, order);
    EXPECT_EQ(show.GetHifiTrackIdFromPrimaryTrackIdLookupTable(), GetParam().hifiByPrimary);
    for (const auto& [primary, hifi] : GetParam().hifiByPrimary) {
        EXPECT_TRUE(show.GetHasHifiTrack(primary));
        EXPECT_TRUE(show.GetIsHifiTrackId(hifi));
        EXPECT_FALSE(show.GetIsHifiTrackId(primary));
        EXPECT_EQ(show.GetHifiTrackIdFromPrimaryTrackId(primary), hifi);
        EXPECT_EQ(show.GetPrimaryTrackIdFromHifiTrackId(hifi), primary);
    }
    // Read back from a 3.1 file, the same pairs.
    EXPECT_EQ(Read(WriteFile(show, kV31)).GetHifiTrackIdFromPrimaryTrackIdLookupTable(), GetParam().hifiByPrimary);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HifiPairs,
    testing::Values(
        PairCase{"PrimaryAndHifi",
                 {{.id = 1, .name = "V", .primaryLabel = "Violin"},
                  {.id = 2, .name = "VH", .primaryLabel = "Violin", .subLabel = "hifi"},
                  {.id = 3, .name = "X"}},
                 {{1, 2}}},
        PairCase{"OtherSubLabelsPairNothing",
                 {{.id = 1, .name = "V", .primaryLabel = "Violin"},
                  {.id = 2, .name = "VH", .primaryLabel = "Violin", .subLabel = "HIFI"},
                  {.id = 3, .name = "V2", .primaryLabel = "Violin", .subLabel = "hifi2"}},
                 {}},
        PairCase{"LaterPrimaryOfOneLabelWins",
                 {{.id = 1, .name = "V", .primaryLabel = "Violin"},
                  {.id = 4, .name = "V'", .primaryLabel = "Violin"},
                  {.id = 5, .name = "VH", .primaryLabel = "Violin", .subLabel = "hifi"},
                  {.id = 6, .name = "C", .primaryLabel = "Cello"},
                  {.id = 7, .name = "CH", .primaryLabel = "Cello", .subLabel = "hifi"}},
                 {{4, 5}, {6, 7}}}),
    [](const testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

TEST(Dovetone, HifiTrackWithoutItsPrimaryFails) {
    const std::vector<TrackDef> tracks = {{.id = 1, .name = "V", .primaryLabel = "Violin"},
                                           {.id = 2, .name = "CH", .primaryLabel = "Cello", .subLabel = "hifi"}};
    EXPECT_EQ(ErrorOf<zarn_midi::ShowDataError>([&] { Packager(tracks, TrackOrder::Map{{1, 0}, {2, 1}}); }),
              "HIFI track parent primary label does not exist.");

    // The same track in a file made by hand fails the read.
    DovetoneShowDataPackager fine = Packager({tracks[0]}, TrackOrder::Map{{1, 0}, {2, 1}});
    const std::string good = WriteFile(fine, kV31);
    zarn_midi::ShowData broken = BuildShow("Tour", {{.number = "1", .name = "First", .length = 1920,
                                                     .tracks = tracks}});
    std::ostringstream file;
    file << good.substr(0, 10 + 5 + 14) << HexToString("01 00");
    broken.GetSongData("1").WriteBinary(file, kV31);
    EXPECT_EQ(ErrorOf<zarn_midi::ShowDataError>([&] { Read(file.str()); }),
              "HIFI track parent primary label does not exist.");
}

TEST(Dovetone, HifiOnlyFlagOfTheFirstSong) {
    const auto show = Packager({{.id = 1, .name = "A", .hifiOnly = true}, {.id = 2, .name = "B"}},
                               TrackOrder::Map{{1, 0}, {2, 1}});
    EXPECT_TRUE(show.GetTrackIsHifiOnly(1));
    EXPECT_FALSE(show.GetTrackIsHifiOnly(2));
    EXPECT_THROW(show.GetTrackIsHifiOnly(40), std::out_of_range);
    EXPECT_THROW(DovetoneShowData().GetTrackIsHifiOnly(1), std::out_of_range);
}

TEST(Dovetone, PackagedFileReadsBackWithOrderAndPairs) {
    const auto packager = Packager({{.id = 1, .name = "V", .group = "Strings", .primaryLabel = "Violin",
                                     .events = {NoteOn(0, 60)}},
                                    {.id = 2, .name = "VH", .group = "Strings", .primaryLabel = "Violin",
                                     .subLabel = "hifi", .hifiOnly = true},
                                    {.id = 3, .name = "Horn", .group = "Brass"}},
                                   TrackOrder::Map{{1, 1}, {2, 2}, {3, 0}});
    const std::string file = WriteFile(packager, dt::DovetoneFileVersion);
    EXPECT_EQ(Hex(file.substr(0, 15)), "5A 41 52 4E 53 44 41 54 03 01 04 54 6F 75 72");
    EXPECT_EQ(file.substr(15, 4), "TORD");
    EXPECT_EQ(packager.dt_file_name(), "tour-dt.showdata");

    const DovetoneShowData read = Read(file);
    EXPECT_EQ(read, packager);
    EXPECT_EQ(read.GetFileVersion(), kV31);
    EXPECT_EQ(read.GetTrackOrder(), packager.GetTrackOrder());
    EXPECT_EQ(read.GetOrderedTracks(), (zarn_midi::TrackIdList{3, 1, 2}));
    EXPECT_EQ(read.GetOrderedTracksByGroup(), packager.GetOrderedTracksByGroup());
    EXPECT_EQ(read.GetHifiTrackIdFromPrimaryTrackIdLookupTable(), (dt::TrackPairs{{1, 2}}));
    EXPECT_TRUE(read.GetTrackIsHifiOnly(2));
    EXPECT_EQ(read.GetSongNumbers(), (std::vector<std::string>{"1", "2"}));

    // The base reader refuses the variant, and the variant the base file.
    std::istringstream asBase(file);
    EXPECT_THROW(zarn_midi::ShowData read2(asBase), zarn_midi::ShowDataVersionError);
    std::ostringstream base;
    packager.ShowData::WriteBinary(base, kV2);
    EXPECT_THROW(Read(base.str()), zarn_midi::ShowDataVersionError);
}

TEST(Dovetone, VersionTable) {
    const auto packager = Packager({{.id = 1, .name = "V", .primaryLabel = "Violin"},
                                    {.id = 2, .name = "VH", .primaryLabel = "Violin", .subLabel = "hifi"}},
                                   TrackOrder::Map{{1, 0}, {2, 1}});
    const std::string v31 = WriteFile(packager, kV31);
    const std::string v30 = WriteFile(packager, kV30);
    // A 3.0 track block has no labels and no hifi byte: (Violin, ""), (Violin,
    // hifi) and the second song's unlabelled track.
    EXPECT_EQ(v31.size() - v30.size(), (7u + 1 + 1) + (7u + 5 + 1) + (1u + 1 + 1));

    const DovetoneShowData old = Read(v30);
    EXPECT_TRUE(old.GetHifiTrackIdFromPrimaryTrackIdLookupTable().empty());
    EXPECT_EQ(old.GetSongData("1").GetVoiceData().GetTrack(2).GetSubLabel(), "");
    EXPECT_EQ(old.GetOrderedTracks(), (zarn_midi::TrackIdList{1, 2}));

    const DovetoneShowData later = Read(WithVersion(v31, 3, 9));
    EXPECT_EQ(later.GetFileVersion(), cmn::FileVersion(3, 9));
    EXPECT_EQ(later.GetHifiTrackIdFromPrimaryTrackIdLookupTable(), (dt::TrackPairs{{1, 2}}));

    for (const auto& version : {std::pair{2, 0}, std::pair{4, 0}, std::pair{2, 255}}) {
        // Named, not a structured binding: the lambda below captures them.
        const int major = version.first;
        const int minor = version.second;
        EXPECT_EQ(ErrorOf<zarn_midi::ShowDataVersionError>(
                      [&] { Read(WithVersion(v31, static_cast<uint8_t>(major), static_cast<uint8_t>(minor))); }),
                  "Unsupported ShowData Version")
            << major << "." << minor;
    }
    std::ostringstream out;
    EXPECT_THROW(packager.WriteBinary(out, kV2), zarn_midi::ShowDataVersionError);
    EXPECT_THROW(packager.WriteBinary(out, {4, 0}), zarn_midi::ShowDataVersionError);
    EXPECT_TRUE(out.str().empty());
}

TEST(Dovetone, EveryCutFailsWithTheStreamException) {
    const std::string file = WriteFile(Packager({{.id = 1, .name = "V", .events = {NoteOn(0, 60)}}},
                                                TrackOrder::Map{{1, 0}}),
                                       kV31);
    for (size_t length = 0; length < file.size(); ++length) {
        std::istringstream in(file.substr(0, length));
        EXPECT_THROW(DovetoneShowData read(in), std::ios_base::failure) << "cut at " << length;
    }
    // A huge entry count of the track order fails before anything is read.
    std::string huge = file;
    huge[19] = huge[20] = '\xFF';
    std::istringstream in(huge);
    EXPECT_THROW(DovetoneShowData read(in), std::ios_base::failure);
    std::string tag = file;
    tag[18] = 'X';
    EXPECT_EQ(ErrorOf<dt::TrackOrderError>([&] { Read(tag); }), "Invalid TrackOrder Header");
}

TEST(Dovetone, TrackWithoutPositionFailsAndLeavesThePackagerAsItWas) {
    DovetoneShowDataPackager packager = Packager({{.id = 1, .name = "A"}, {.id = 2, .name = "B"}},
                                                 TrackOrder::Map{{1, 1}, {2, 0}});
    EXPECT_THROW(packager.SetTrackOrder(TrackOrder::Map{{1, 0}}), std::out_of_range);
    EXPECT_EQ(packager.GetTrackOrder().map(), (TrackOrder::Map{{1, 1}, {2, 0}}));
    EXPECT_EQ(packager.GetOrderedTracks(), (zarn_midi::TrackIdList{2, 1}));

    // Set again, the derived members are replaced, not appended to.
    packager.SetTrackOrder(TrackOrder::Map{{1, 0}, {2, 1}});
    EXPECT_EQ(packager.GetOrderedTracks(), (zarn_midi::TrackIdList{1, 2}));

    // A file the reader would refuse is not written.
    DovetoneShowDataPackager unordered;
    unordered = BuildShow("Tour", {{.number = "1", .name = "First", .length = 1920,
                                    .tracks = {{.id = 1, .name = "A"}}}});
    std::ostringstream out;
    EXPECT_THROW(unordered.WriteBinary(out, kV31), std::out_of_range);
    EXPECT_TRUE(out.str().empty());
}

TEST(Dovetone, ShowWithoutSongsDerivesNothing) {
    DovetoneShowDataPackager packager;
    packager = zarn_midi::ShowData("Empty");
    packager.SetTrackOrder(TrackOrder::Map{{1, 0}});
    EXPECT_TRUE(packager.GetOrderedTracks().empty());
    EXPECT_TRUE(packager.GetOrderedTracksByGroup().empty());
    const DovetoneShowData read = Read(WriteFile(packager, kV31));
    EXPECT_TRUE(read.GetOrderedTracks().empty());
    EXPECT_EQ(read.GetTrackOrder().map(), (TrackOrder::Map{{1, 0}}));
}

TEST(Dovetone, LongTextIncludesOrderAndGroups) {
    const auto show = Packager({{.id = 1, .name = "A1", .group = "A"}, {.id = 2, .name = "B2", .group = "B"}},
                               TrackOrder::Map{{1, 1}, {2, 0}});
    std::ostringstream out;
    show.WriteStringExt(out);
    const std::string text = out.str();
    EXPECT_EQ(text.rfind("Show Name: Tour\nShowData File Version: 2.0\nPL Filename: tour.showdata\n"
                         "Songs: \n    1: First\n    2: Second\n"
                         "Track Order: 2 1 \n"
                         "Groups: \n    1: A \t Tracks:  1\n    2: B \t Tracks:  2\n"
                         "Song Data:\n    Song 1:\n        Song Number: 1\n        Song Name: First\n",
                         0),
              0u)
        << text;
    EXPECT_EQ(text.find("Elsewhere"), std::string::npos);
}

}  // namespace
