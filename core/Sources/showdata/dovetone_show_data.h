#pragma once
// The Dovetone variant of the show data: a fixed track order, the tracks by
// group, and pairs of a primary track with its hifi track, all derived from
// the first song of the show. Stored in its own file variant (versions 3.0 up
// to but excluding 4.0) with a track order block before the songs.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "core/Sources/showdata/groups.h"
#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/track_order.h"
#include "zarn_core_export.h"

namespace dt {

using TrackPairs = std::map<uint16_t, uint16_t>;

class ZARN_CORE_API DovetoneShowData : public zarn_midi::ShowData {
public:
    DovetoneShowData();
    // A Dovetone file, read like the base file (the stream raises its failure
    // exception); TrackOrderError for a bad track order block, and the errors
    // of the derivation below.
    explicit DovetoneShowData(std::istream& in);
    explicit DovetoneShowData(const std::filesystem::path& path);
    DovetoneShowData(const DovetoneShowData&) = default;
    DovetoneShowData(DovetoneShowData&&) = default;
    DovetoneShowData& operator=(const DovetoneShowData&) = default;
    DovetoneShowData& operator=(DovetoneShowData&&) = default;
    ~DovetoneShowData() override;

    zarn_midi::TrackIdList GetOrderedTracks() const override { return orderedTracks_; }
    // Groups in the order of their earliest track, tracks within a group by
    // position; groups without tracks come last, in ascending id.
    // std::out_of_range when a group names a track the first song lacks.
    zarn_midi::TracksByGroup GetOrderedTracksByGroup() const override;
    zarn_midi::TrackNamesByGroup GetOrderedTrackNamesByGroup() const override;
    std::vector<std::string> GetOrderedTrackNames() const override;
    const zarn_midi::Groups& GetMasterGroups() const override { return masterGroups_; }
    const zarn_midi::TrackNameMap& GetTrackNameByTrackId() const override { return trackNames_; }
    // std::out_of_range for an unknown group.
    zarn_midi::TrackIdList GetOrderedTrackIdsForGroup(uint8_t groupId) const override;

    const TrackOrder& GetTrackOrder() const { return trackOrder_; }
    bool GetHasHifiTrack(uint16_t primaryId) const { return hifiByPrimary_.contains(primaryId); }
    // std::out_of_range for an id without a pair.
    uint16_t GetHifiTrackIdFromPrimaryTrackId(uint16_t primaryId) const { return hifiByPrimary_.at(primaryId); }
    uint16_t GetPrimaryTrackIdFromHifiTrackId(uint16_t hifiId) const { return primaryByHifi_.at(hifiId); }
    TrackPairs GetHifiTrackIdFromPrimaryTrackIdLookupTable() const { return hifiByPrimary_; }
    bool GetIsHifiTrackId(uint16_t id) const { return primaryByHifi_.contains(id); }
    // The hifi-only flag of that track in the first song; std::out_of_range
    // when there is no such track.
    bool GetTrackIsHifiOnly(uint16_t trackId) const;

protected:
    // What the derivation builds from the first song.
    struct Derived {
        zarn_midi::TrackNameMap trackNames;
        zarn_midi::TrackIdList orderedTracks;
        zarn_midi::Groups masterGroups;
        TrackPairs hifiByPrimary;
        TrackPairs primaryByHifi;
    };
    // Tracks sorted by position (std::out_of_range for a track without one),
    // the first song's groups, and the hifi pairs by label (ShowDataError
    // "HIFI track parent primary label does not exist." for a hifi track
    // without its primary); with pairLabels false no pairs are made. A show
    // without songs derives empty members.
    static Derived Derive(const zarn_midi::SongMap& songs, const TrackOrder& order, bool pairLabels);
    void Apply(Derived derived);

    void LoadFromIstream(std::istream& in) override;
    // Replaces the derived members (never appends to them); on failure they
    // stay as they were.
    void LoadDovetoneDataMembersFromFirstSong();

    uint16_t PositionOf(uint16_t trackId) const { return trackOrder_.at(trackId); }

    TrackOrder trackOrder_;
    zarn_midi::TrackNameMap trackNames_;
    zarn_midi::TrackIdList orderedTracks_;
    zarn_midi::Groups masterGroups_;
    TrackPairs hifiByPrimary_;
    TrackPairs primaryByHifi_;
};

}  // namespace dt
