#pragma once
// One MIDI voice track of a song: its events in tick order, the note range
// inside which it is transposed, its group, labels and channel assignment.
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/Sources/common/file_version.h"
#include "core/Sources/showdata/voice_event.h"
#include "zarn_core_export.h"

namespace std_midi {
class MIDITrack;
}
namespace CL {
struct CLGenerationProperties;
}  // namespace CL

namespace zarn_midi {

// The output ports a show plays on, each with 16 channels: a track whose id
// names a port (id >> 4) from this one on has no output to sound on.
inline constexpr unsigned kShowOutputPorts = 16;

class ZARN_CORE_API VoiceTrack {
public:
    // Empty name, range (0, 0).
    VoiceTrack() = default;
    // Range (255, 255): never transposed.
    VoiceTrack(uint16_t trackId, const std::string& name);
    // A track block. Raises VoiceTrackException "Invalid track header: " and
    // the four bytes read for another tag; labels and the hifi-only byte are
    // read from version 3.1 on. The events are read as raw records in runs
    // of at most 65536 (one run for most tracks): a count beyond the end of
    // the file allocates at most one run before the stream fails.
    VoiceTrack(std::istream& in, const cmn::FileVersion& version);
    // The channel messages of a MIDI track (core/Sources/import/), with the
    // track's full MIDI name; id, group and name tokens are applied later by
    // VoiceData. At tick 0 CC 28 and 29 give the range and are not stored;
    // after tick 0 only the controllers of zarn_midi::allowed_ccs pass and CC
    // 64 only with 0 or 127 (others become 0). What is dropped or changed is
    // reported in `warnings`. One tick's messages come in the reader's
    // packet order, or as the file gives them with keepTickOrder. Errors:
    // std::out_of_range for a track without packets, MissingEvents when its
    // first packet is not at delta 0, NoTrackName when that packet has no
    // track name.
    explicit VoiceTrack(const std_midi::MIDITrack& track);
    VoiceTrack(const std_midi::MIDITrack& track, const CL::CLGenerationProperties& properties);

    uint16_t GetTrackId() const { return trackId_; }
    // Gives every event the channel id & 0x0F, then stores the id.
    void SetTrackId(uint16_t id);
    const std::string& GetTrackName() const { return name_; }
    void SetTrackName(const std::string& name) { name_ = name; }
    std::pair<uint8_t, uint8_t> GetRange() const { return {rangeLow_, rangeHigh_}; }
    void SetRange(const std::pair<uint8_t, uint8_t>& range) { std::tie(rangeLow_, rangeHigh_) = range; }
    uint8_t GetRangeLow() const { return rangeLow_; }
    uint8_t GetRangeHigh() const { return rangeHigh_; }
    void SetRangeLow(uint8_t value) { rangeLow_ = value; }
    void SetRangeHigh(uint8_t value) { rangeHigh_ = value; }
    uint8_t GetGroupId() const { return groupId_; }
    void SetGroupId(uint8_t id) { groupId_ = id; }
    // The bits of the id above the channel nibble.
    uint8_t GetPort() const { return static_cast<uint8_t>(trackId_ >> 4); }
    bool HasAssignedChannel() const { return hasAssignedChannel_; }
    uint16_t GetAssignedChannel() const { return assignedChannel_; }
    void SetAssignedChannel(uint16_t channel) {
        assignedChannel_ = channel;
        hasAssignedChannel_ = true;
    }
    const std::string& GetPrimaryLabel() const { return primaryLabel_; }
    void SetPrimaryLabel(const std::string& label) { primaryLabel_ = label; }
    const std::string& GetSubLabel() const { return subLabel_; }
    void SetSubLabel(const std::string& label) { subLabel_ = label; }
    bool GetHifiOnly() const { return hifiOnly_; }
    void SetHifiOnly(bool value) { hifiOnly_ = value; }
    std::vector<VoiceEvent>& GetEvents() { return events_; }
    const std::vector<VoiceEvent>& GetEvents() const { return events_; }

    // The data1 of the first ProgramChange at tick 0; 0 without one.
    uint8_t GetDefaultProgramChange() const;

    // The events with from <= tick <= to (a negative bound is open), found by
    // binary search. With a transposition and a range (low < high), the notes
    // (NoteOff, NoteOn, Aftertouch) inside the range are moved and folded back
    // into it by octaves; controllers, programs and pitch bends keep their
    // bytes. |transpose| above 6 on such a track raises std::range_error.
    std::vector<VoiceEvent> EventSlice(int64_t from, int64_t to, int8_t transpose) const;

    // Throws what WriteBinary would throw (std::length_error for a name,
    // label or event count that does not fit its field), writing nothing.
    void CheckWritable(const cmn::FileVersion& version) const;
    void WriteBinary(std::ostream& out, const cmn::FileVersion& version) const;

    // Id, name, range, group and the events; labels, hifi flag and assigned
    // channel are not compared.
    bool operator==(const VoiceTrack& other) const;
    bool operator!=(const VoiceTrack& other) const { return !(*this == other); }

    void WriteString(std::ostream& out) const;
    // The WriteString line, then the events grouped by tick.
    void WriteStringEvents(std::ostream& out, int level) const;

private:
    uint16_t trackId_ = 0;
    std::string name_;
    uint8_t rangeLow_ = 0;
    uint8_t rangeHigh_ = 0;
    uint8_t groupId_ = 0;
    std::vector<VoiceEvent> events_;
    bool hasAssignedChannel_ = false;
    uint16_t assignedChannel_ = 0;
    std::string primaryLabel_;
    std::string subLabel_;
    bool hifiOnly_ = false;
};

}  // namespace zarn_midi
