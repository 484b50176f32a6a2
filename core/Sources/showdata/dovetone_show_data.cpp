/*
 * Loads a show from a binary stream and answers questions about its tracks, groups and hifi pairs.
 * Loading reads the name, the track order and the songs, then derives lookup tables from the first
 * song alone and stores everything together. The ordered queries work on those stored tables, so
 * the tables must be derived again whenever the songs or the track order change.
 */
#include "core/Sources/showdata/dovetone_show_data.h"

#include <algorithm>
#include <fstream>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/common/file_header.h"
#include "core/Sources/showdata/record_io.h"
#include "core/Sources/showdata/showdata_errors.h"

namespace dt {
namespace {

const std::string kHifiSubLabel = "hifi";

}  // namespace

DovetoneShowData::DovetoneShowData() = default;

DovetoneShowData::DovetoneShowData(std::istream& in) { LoadFromIstream(in); }

DovetoneShowData::DovetoneShowData(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw std::ios_base::failure("Cannot open show data file " + path.string());
    LoadFromIstream(file);
}

DovetoneShowData::~DovetoneShowData() = default;

void DovetoneShowData::LoadFromIstream(std::istream& in) {
    zarn_midi::detail::RaiseStreamFailures(in);
    cmn::FileVersion version;
    if (!cmn::CheckFileHeader(in, "ZARN", "SDAT", MinimumFileVersion, NextFileVersion, version)) {
        throw zarn_midi::ShowDataVersionError("Unsupported ShowData Version");
    }
    // The fields must be read in this order, which is their order in the stream. They go into
    // locals, and the derivation runs before any member is assigned, so an exception up to that
    // point leaves the previously loaded show in place.
    std::string name = ReadString8(in);
    TrackOrder order(in);
    zarn_midi::SongMap songs;
    zarn_midi::SongNameMap names;
    ReadSongs(in, version, songs, names);
    Derived derived = Derive(songs, order, true);

    name_ = std::move(name);
    songs_ = std::move(songs);
    songNames_ = std::move(names);
    fileVersion_ = version;
    trackOrder_ = std::move(order);
    Apply(std::move(derived));
}

DovetoneShowData::Derived DovetoneShowData::Derive(const zarn_midi::SongMap& songs, const TrackOrder& order,
                                                   bool pairLabels) {
    Derived derived;
    if (songs.empty()) return derived;
    const zarn_midi::VoiceData& voices = songs.begin()->second->GetVoiceData();

    for (const auto& [id, track] : voices.GetTracks()) {
        derived.trackNames[id] = track->GetTrackName();
        derived.orderedTracks.push_back(id);
    }
    // Checked apart from the sort because sorting a single track makes no comparison, so its
    // missing position would go unnoticed.
    for (uint16_t id : derived.orderedTracks) order.at(id);  // every track needs a position
    std::stable_sort(derived.orderedTracks.begin(), derived.orderedTracks.end(),
                     [&order](uint16_t a, uint16_t b) { return order.at(a) < order.at(b); });
    derived.masterGroups = voices.GetGroups();
    // Without pairing, the names, order and groups are filled and both hifi maps stay empty.
    if (!pairLabels) return derived;

    std::map<std::string, uint16_t> primaries;
    std::map<std::string, uint16_t> hifis;
    for (const auto& [id, track] : voices.GetTracks()) {
        // Label "Vox" with no sub-label is a primary, "Vox" with "hifi" is its hifi track, and
        // "Vox" with another sub-label is neither. If two tracks claim the same role for one
        // label, the later one replaces the earlier.
        if (!track->GetPrimaryLabel().empty() && track->GetSubLabel().empty()) {
            primaries[track->GetPrimaryLabel()] = id;
        } else if (track->GetSubLabel() == kHifiSubLabel) {
            hifis[track->GetPrimaryLabel()] = id;
        }
    }
    // If track 3 is the primary "Vox" and track 7 its hifi, the maps get 3 to 7 and 7 to 3. A
    // primary without a hifi track appears in neither. A hifi track with an empty primary label
    // always fails here, because empty labels are never entered as primaries.
    for (const auto& [label, hifi] : hifis) {
        const auto primary = primaries.find(label);
        if (primary == primaries.end()) {
            throw zarn_midi::ShowDataError("HIFI track parent primary label does not exist.");
        }
        derived.hifiByPrimary[primary->second] = hifi;
        derived.primaryByHifi[hifi] = primary->second;
    }
    return derived;
}

void DovetoneShowData::Apply(Derived derived) {
    trackNames_ = std::move(derived.trackNames);
    orderedTracks_ = std::move(derived.orderedTracks);
    masterGroups_ = std::move(derived.masterGroups);
    hifiByPrimary_ = std::move(derived.hifiByPrimary);
    primaryByHifi_ = std::move(derived.primaryByHifi);
}

// The derivation finishes before Apply starts, so if it throws, the old tables remain.
void DovetoneShowData::LoadDovetoneDataMembersFromFirstSong() { Apply(Derive(songs_, trackOrder_, true)); }

zarn_midi::TracksByGroup DovetoneShowData::GetOrderedTracksByGroup() const {
    zarn_midi::TracksByGroup groups;
    for (const auto& [groupId, trackIds] : masterGroups_) {
        std::vector<zarn_midi::NamedTrack> tracks;
        tracks.reserve(trackIds.size());
        for (uint16_t id : trackIds) tracks.emplace_back(id, trackNames_.at(id));
        std::stable_sort(tracks.begin(), tracks.end(), [this](const auto& a, const auto& b) {
            return PositionOf(a.first) < PositionOf(b.first);
        });
        groups.emplace_back(groupId, std::move(tracks));
    }
    // Groups by their earliest track; an empty group has none and goes last.
    const auto key = [this](const auto& group) -> uint32_t {
        // The front track gives the group's earliest position only because the tracks were sorted
        // above. Groups at positions {5, 2}, {3} and {} get keys 2, 3 and 65536, one more than 16
        // bits can hold.
        return group.second.empty() ? 0x10000u : PositionOf(group.second.front().first);
    };
    std::stable_sort(groups.begin(), groups.end(), [&key](const auto& a, const auto& b) { return key(a) < key(b); });
    return groups;
}

zarn_midi::TrackNamesByGroup DovetoneShowData::GetOrderedTrackNamesByGroup() const {
    zarn_midi::TrackNamesByGroup named;
    for (const auto& [groupId, tracks] : GetOrderedTracksByGroup()) {
        std::vector<std::string> names;
        names.reserve(tracks.size());
        for (const auto& track : tracks) names.push_back(track.second);
        named.emplace_back(masterGroups_.GetGroupName(groupId), std::move(names));
    }
    return named;
}

std::vector<std::string> DovetoneShowData::GetOrderedTrackNames() const {
    std::vector<std::string> names;
    names.reserve(orderedTracks_.size());
    for (uint16_t id : orderedTracks_) names.push_back(trackNames_.at(id));
    return names;
}

zarn_midi::TrackIdList DovetoneShowData::GetOrderedTrackIdsForGroup(uint8_t groupId) const {
    const auto& ids = masterGroups_.GetGroup(groupId);
    // Sorts a copy, so the group's stored order is untouched.
    zarn_midi::TrackIdList tracks(ids.begin(), ids.end());
    std::stable_sort(tracks.begin(), tracks.end(),
                     [this](uint16_t a, uint16_t b) { return PositionOf(a) < PositionOf(b); });
    return tracks;
}

bool DovetoneShowData::GetTrackIsHifiOnly(uint16_t trackId) const {
    // Dereferencing begin() of an empty map is undefined, hence the explicit exception.
    if (songs_.empty()) throw std::out_of_range("DovetoneShowData has no songs");
    return songs_.begin()->second->GetVoiceData().GetTrack(trackId).GetHifiOnly();
}

}  // namespace dt
