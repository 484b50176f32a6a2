/*
 * Keeps the tracks of one song in a map by id beside the groups that refer to those ids. A block
 * holds its tag, the groups, a 16-bit count and the tracks, and reading and writing follow that
 * order. Tracks read, write and print themselves; the code here adds the framing, the checks and
 * the lookup of a group's tracks.
 */
#include "core/Sources/showdata/voice_data.h"

#include <stdexcept>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/showdata/record_io.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/showdata/text_levels.h"

namespace zarn_midi {
namespace {

constexpr char kVoiceDataTag[] = "VDat";

// The smallest track block: tag, id, range, group, empty name, event count,
// and from 3.1 two empty labels and the hifi byte.
uint64_t SmallestTrackBytes(const cmn::FileVersion& version) {
    // Gives 14 bytes without labels and 17 with them. As a lower bound it must not exceed what the
    // shortest track takes, or valid files would be refused.
    return 4 + 2 + 3 + 1 + 4 + (detail::HasLabels(version) ? 3 : 0);
}

}  // namespace

VoiceData::VoiceData(std::istream& in, const cmn::FileVersion& version) {
    const std::string tag = detail::ReadTag(in);
    if (tag != kVoiceDataTag) throw VoiceDataError("Invalid VoiceData header: " + tag);
    groups_ = Groups(in, version);
    const uint16_t count = ReadUInt16(in);
    if (!in) return;
    // Refuses a count that the rest of the stream cannot hold before any track is built: 100
    // tracks without labels need at least 1400 bytes.
    detail::CountFits(in, count, SmallestTrackBytes(version), "Voice data");
    for (uint16_t i = 0; i < count && in; ++i) {
        auto track = std::make_shared<VoiceTrack>(in, version);
        // The stream is tested again after the track is read, so a track cut off in the middle is
        // dropped while those before it stay.
        if (in) tracks_.emplace(track->GetTrackId(), std::move(track));
    }
}

void VoiceData::AddTrack(std::shared_ptr<VoiceTrack> track) {
    if (!track) throw std::invalid_argument("VoiceData::AddTrack without a track");
    // Taken before the call below, because the order in which arguments are evaluated is
    // unspecified and the move may empty track first.
    const uint16_t id = track->GetTrackId();
    tracks_.insert_or_assign(id, std::move(track));
}

kit::ptr_vector<VoiceTrack> VoiceData::GetGroup(uint8_t groupId) const {
    kit::ptr_vector<VoiceTrack> tracks;
    // Groups hold ids only, so each one is looked up in the map. The result shares the tracks with
    // this object, and a change to one shows in both.
    for (uint16_t id : groups_.GetGroup(groupId)) tracks.push_back(tracks_.at(id));
    return tracks;
}

void VoiceData::CheckWritable(const cmn::FileVersion& version) const {
    groups_.CheckWritable(version);
    detail::CheckedCount<uint16_t>(tracks_.size(), "tracks of a song");
    for (const auto& entry : tracks_) entry.second->CheckWritable(version);
}

void VoiceData::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    // Checks groups, count and every track before the tag goes out, which also keeps the cast of
    // the count below from cutting it off.
    CheckWritable(version);
    detail::WriteTag(out, kVoiceDataTag);
    groups_.WriteBinary(out, version);
    WriteUInt16(out, static_cast<uint16_t>(tracks_.size()));
    for (const auto& entry : tracks_) entry.second->WriteBinary(out, version);
}

bool VoiceData::operator==(const VoiceData& other) const {
    // Equal sizes are needed before the loop, which tests only a for its end while b advances with
    // it. Tracks are paired by their place in id order.
    if (tracks_.size() != other.tracks_.size() || groups_ != other.groups_) return false;
    for (auto a = tracks_.begin(), b = other.tracks_.begin(); a != tracks_.end(); ++a, ++b) {
        if (*a->second != *b->second) return false;
    }
    return true;
}

void VoiceData::WriteString(std::ostream& out) const {
    out << "VoiceData(" << "track_count=" << tracks_.size() << ")";
}

void VoiceData::WriteStringTracks(std::ostream& out, int level) const {
    detail::Tabs(out, level);
    WriteString(out);
    out << std::endl;
    for (const auto& entry : tracks_) {
        // Tracks stand one level below the heading. Their WriteString gets no level, so the tabs
        // are written here, whereas WriteStringEvents below takes the level itself.
        detail::Tabs(out, level + 1);
        entry.second->WriteString(out);
        out << std::endl;
    }
}

void VoiceData::WriteStringTracksEvents(std::ostream& out, int level) const {
    detail::Tabs(out, level);
    WriteString(out);
    out << std::endl;
    for (const auto& entry : tracks_) entry.second->WriteStringEvents(out, level + 1);
}

}  // namespace zarn_midi
