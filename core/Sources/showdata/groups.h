#pragma once
// The named groups of one song's voice tracks: ids 1, 2, 3 ... with a name
// and a set of track ids each.
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "core/Sources/common/file_version.h"
#include "kit/map_at.h"
#include "zarn_core_export.h"

namespace zarn_midi {

class VoiceTrack;

class ZARN_CORE_API Groups {
public:
    using TrackIds = std::set<uint16_t>;
    using const_iterator = std::map<uint8_t, TrackIds>::const_iterator;

    Groups() = default;
    // Group records: a count byte, then per group its id, name and track ids.
    // A group record without track ids is kept as an empty group. The
    // counter becomes the highest id read.
    Groups(std::istream& in, const cmn::FileVersion& version);

    // Names the group `id` and makes `tracks` its track set, creating the
    // group (also an empty one) when it is new; the counter follows the
    // highest id. For building groups in code.
    void SetGroup(uint8_t id, const std::string& name, const TrackIds& tracks);

    // Applies the "@" tokens of a track's name, as a MIDI file gives it (see
    // core/Sources/import/): the name proper becomes the track's name; "@g"
    // puts the track (by its id, so set that first) into a group, made on
    // first use; "@p" and "@ch" (1-based port and channel, both needed) set
    // its assigned channel; "@tn" its primary and sub label ("a:b"); "@honly"
    // makes it hifi only. Errors: InvalidPort, InvalidChannel (not a number,
    // negative or above 65535), InvalidToken, and GroupsException for a 256th
    // group. On an error the track keeps its new name and earlier groups stay.
    void AddTrack(std::shared_ptr<VoiceTrack> track);

    // std::out_of_range "invalid map<K, T> key" for an unknown id or name.
    const TrackIds& GetGroup(uint8_t id) const { return kit::MapAt(tracks_, id); }
    uint8_t GetGroupId(const std::string& name) const { return kit::MapAt(ids_, name); }
    const std::string& GetGroupName(uint8_t id) const { return kit::MapAt(names_, id); }
    std::set<std::string> GetNames() const;
    uint8_t GetGroupCounter() const { return counter_; }
    // The number of groups.
    size_t size() const { return tracks_.size(); }

    // (group id, track ids) in ascending id.
    const_iterator begin() const { return tracks_.begin(); }
    const_iterator end() const { return tracks_.end(); }
    void clear();

    // Throws what WriteBinary would throw, writing nothing: std::length_error
    // for more than 255 groups, a name of 256 bytes or more or more than
    // 65535 tracks in a group; std::out_of_range for a group without a name.
    void CheckWritable(const cmn::FileVersion& version) const;
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    // Same ids with equal track sets; names and counters are not compared.
    // A group whose sets differ is reported on standard output.
    bool operator==(const Groups& other) const;
    bool operator!=(const Groups& other) const { return !(*this == other); }

    // Per group: "<id>: <name> \t Tracks:  1 4\n".
    void WriteStringExt(std::ostream& out) const;
    void PrintYourselfToStdOut() const;

private:
    uint8_t counter_ = 0;
    std::map<uint8_t, std::string> names_;
    std::map<std::string, uint8_t> ids_;
    std::map<uint8_t, TrackIds> tracks_;
};

}  // namespace zarn_midi
