// Groups and voice data in memory: lookups, equality, texts, shared tracks.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/Sources/showdata/groups.h"
#include "core/Sources/showdata/voice_data.h"

namespace {

using zarn_midi::Groups;
using zarn_midi::VoiceData;
using zarn_midi::VoiceTrack;

Groups MakeGroups(std::initializer_list<std::tuple<uint8_t, std::string, Groups::TrackIds>> groups) {
    Groups result;
    for (const auto& [id, name, tracks] : groups) result.SetGroup(id, name, tracks);
    return result;
}

TEST(Groups, LookupsByIdAndName) {
    const Groups groups = MakeGroups({{1, "Strings", {1, 4}}, {2, "Brass", {2}}, {5, "Empty", {}}});
    EXPECT_EQ(groups.GetGroup(1), (Groups::TrackIds{1, 4}));
    EXPECT_EQ(groups.GetGroupId("Brass"), 2);
    EXPECT_EQ(groups.GetGroupName(5), "Empty");
    EXPECT_EQ(groups.GetNames(), (std::set<std::string>{"Brass", "Empty", "Strings"}));
    EXPECT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups.GetGroupCounter(), 5);
    EXPECT_THROW(groups.GetGroup(3), std::out_of_range);
    EXPECT_THROW(groups.GetGroupId("Winds"), std::out_of_range);
    EXPECT_THROW(groups.GetGroupName(3), std::out_of_range);

    Groups cleared = groups;
    cleared.clear();
    EXPECT_EQ(cleared.size(), 0u);
    EXPECT_EQ(cleared.GetGroupCounter(), 0);
    EXPECT_TRUE(cleared.GetNames().empty());
}

TEST(Groups, RenamingAGroupDropsItsOldName) {
    Groups groups = MakeGroups({{1, "Strings", {1}}});
    groups.SetGroup(1, "Violins", {1, 2});
    EXPECT_EQ(groups.GetNames(), (std::set<std::string>{"Violins"}));
    EXPECT_EQ(groups.GetGroup(1), (Groups::TrackIds{1, 2}));
}

TEST(Groups, EqualityComparesIdsAndTrackSetsOnly) {
    struct Case {
        const char* name;
        Groups left, right;
        bool equal;
    };
    const Case cases[] = {
        {"names differ", MakeGroups({{1, "A", {1, 2}}}), MakeGroups({{1, "B", {1, 2}}}), true},
        {"other id", MakeGroups({{3, "A", {1}}}), MakeGroups({{4, "A", {1}}}), false},
        {"other tracks", MakeGroups({{1, "A", {1, 2}}}), MakeGroups({{1, "A", {1, 3}}}), false},
        {"other count", MakeGroups({{1, "A", {1}}}), MakeGroups({{1, "A", {1}}, {2, "B", {}}}), false},
        {"both empty", Groups(), Groups(), true},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(c.left == c.right, c.equal) << c.name;
        EXPECT_EQ(c.left != c.right, !c.equal) << c.name;
        testing::internal::GetCapturedStdout();
    }
    testing::internal::CaptureStdout();
    EXPECT_FALSE(MakeGroups({{7, "A", {1}}}) == MakeGroups({{7, "A", {2}}}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Groups compares != for group 7\n");
}

TEST(Groups, Texts) {
    const Groups groups = MakeGroups({{2, "Brass", {3, 1}}, {1, "Empty", {}}});
    std::ostringstream out;
    groups.WriteStringExt(out);
    EXPECT_EQ(out.str(), "1: Empty \t Tracks: \n2: Brass \t Tracks:  1 3\n");

    testing::internal::CaptureStdout();
    groups.PrintYourselfToStdOut();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Groups:\nGroupId: 1, name: Empty\nGroupId: 2, name: Brass\n  1\n  3\n");
}

std::shared_ptr<VoiceTrack> Track(uint16_t id, const std::string& name) {
    auto track = std::make_shared<VoiceTrack>(id, name);
    track->GetEvents().emplace_back(0, 0x90, 60, 100);
    return track;
}

TEST(VoiceData, TracksByIdAndGroup) {
    VoiceData voices;
    voices.AddTrack(Track(4, "Cello"));
    voices.AddTrack(Track(1, "Violin"));
    voices.AddTrack(Track(1, "Viola"));  // replaces the first track 1
    voices.GetGroups().SetGroup(1, "Strings", {4, 1});
    EXPECT_EQ(voices.GetTrackCount(), 2);
    EXPECT_EQ(voices.GetTrack(1).GetTrackName(), "Viola");
    EXPECT_EQ(voices.GetTracksBegin()->first, 1);
    EXPECT_THROW(voices.GetTrack(2), std::out_of_range);

    const auto strings = voices.GetGroup(1);
    ASSERT_EQ(strings.size(), 2u);
    EXPECT_EQ(strings[0]->GetTrackName(), "Viola");
    EXPECT_EQ(strings[1]->GetTrackName(), "Cello");
    EXPECT_THROW(voices.GetGroup(2), std::out_of_range);
    // A group naming a track the song lacks.
    voices.GetGroups().SetGroup(2, "Ghost", {9});
    EXPECT_THROW(voices.GetGroup(2), std::out_of_range);
    EXPECT_THROW(voices.AddTrack(nullptr), std::invalid_argument);
}

TEST(VoiceData, CopiesShareTheTracksAndCopyTheGroups) {
    VoiceData source;
    source.AddTrack(Track(1, "Violin"));
    VoiceData copy = source;
    copy.GetTrack(1).SetTrackName("Shared");
    copy.GetGroups().SetGroup(1, "Own", {1});
    EXPECT_EQ(source.GetTrack(1).GetTrackName(), "Shared");
    EXPECT_EQ(source.GetGroups().size(), 0u);
}

TEST(VoiceData, EqualityComparesCountsGroupsAndTracks) {
    VoiceData a;
    a.AddTrack(Track(1, "Violin"));
    a.AddTrack(Track(2, "Cello"));
    VoiceData b;
    b.AddTrack(Track(1, "Violin"));
    b.AddTrack(Track(2, "Cello"));
    EXPECT_EQ(a, b);

    VoiceData fewer;
    fewer.AddTrack(Track(1, "Violin"));
    EXPECT_NE(a, fewer);

    VoiceData otherTrack = b;
    otherTrack.AddTrack(Track(2, "Bass"));
    EXPECT_NE(a, otherTrack);

    VoiceData grouped = b;
    grouped.GetGroups().SetGroup(1, "Strings", {1, 2});
    EXPECT_NE(a, grouped);
}

TEST(VoiceData, Texts) {
    VoiceData voices;
    voices.AddTrack(Track(1, "Violin"));
    std::ostringstream out;
    voices.WriteStringTracks(out, 1);
    EXPECT_EQ(out.str(),
              "\tVoiceData(track_count=1)\n"
              "\t\tZARNVoiceTrack(track_name=Violin, track_id=1, track_size=1, range_low=255, range_high=255, "
              "primary_label=, sub_label=, hifi_only=0)\n");
    std::ostringstream events;
    voices.WriteStringTracksEvents(events, 0);
    EXPECT_EQ(events.str(),
              "VoiceData(track_count=1)\n"
              "\tZARNVoiceTrack(track_name=Violin, track_id=1, track_size=1, range_low=255, range_high=255, "
              "primary_label=, sub_label=, hifi_only=0)\n"
              "\t\t0: \n"
              "\t\t\tNoteOn(status=0x90, data1=60, data2=100)\n");
}

}  // namespace
