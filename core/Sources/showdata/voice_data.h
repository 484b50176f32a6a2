#pragma once
// The voice tracks of one song by id, with their groups. Copies share the
// tracks and copy the groups.
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>

#include "core/Sources/common/file_version.h"
#include "core/Sources/showdata/groups.h"
#include "core/Sources/showdata/voice_track.h"
#include "kit/ptr_containers.h"
#include "zarn_core_export.h"

namespace std_midi {
class MIDIFile;
}
namespace CL {
struct CLGenerationProperties;
}  // namespace CL

namespace zarn_midi {

class ZARN_CORE_API VoiceData {
public:
    using Tracks = kit::ptr_map<uint16_t, VoiceTrack>;
    using const_iterator = Tracks::const_iterator;

    VoiceData() = default;
    // A voice data block. Raises VoiceDataError "Invalid VoiceData header: "
    // and the four bytes read for another tag. Of two tracks with one id the
    // first stays.
    VoiceData(std::istream& in, const cmn::FileVersion& version);
    // Every track of a MIDI file but the first (the conductor track) and the
    // score-page track ("PDF" or "pdf"), numbered 0, 1, ... in file order,
    // with their groups and name tokens (core/Sources/import/).
    explicit VoiceData(const std_midi::MIDIFile& file);
    VoiceData(const std_midi::MIDIFile& file, const CL::CLGenerationProperties& properties);

    // Replaces a track of the same id; the groups are not changed.
    void AddTrack(std::shared_ptr<VoiceTrack> track);
    // std::out_of_range for an unknown id.
    const VoiceTrack& GetTrack(uint16_t id) const { return *tracks_.at(id); }
    VoiceTrack& GetTrack(uint16_t id) { return *tracks_.at(id); }
    const Tracks& GetTracks() const { return tracks_; }
    void SetTracks(const Tracks& tracks) { tracks_ = tracks; }
    uint16_t GetTrackCount() const { return static_cast<uint16_t>(tracks_.size()); }
    const_iterator GetTracksBegin() const { return tracks_.begin(); }
    const_iterator GetTracksEnd() const { return tracks_.end(); }
    const Groups& GetGroups() const { return groups_; }
    Groups& GetGroups() { return groups_; }
    // The tracks of a group in ascending id; std::out_of_range for an unknown
    // group or a group naming a track this song lacks.
    kit::ptr_vector<VoiceTrack> GetGroup(uint8_t groupId) const;

    // Throws what WriteBinary would throw, writing nothing.
    void CheckWritable(const cmn::FileVersion& version) const;
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    // Equal track counts, equal groups, tracks pairwise equal.
    bool operator==(const VoiceData& other) const;
    bool operator!=(const VoiceData& other) const { return !(*this == other); }

    // "VoiceData(track_count=3)".
    void WriteString(std::ostream& out) const;
    void WriteStringTracks(std::ostream& out, int level) const;
    void WriteStringTracksEvents(std::ostream& out, int level) const;

private:
    Tracks tracks_;
    Groups groups_;
};

}  // namespace zarn_midi
