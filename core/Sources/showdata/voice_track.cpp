/*
 * Loads, queries, transposes, saves and prints one track of voice events. The stream constructor
 * and WriteBinary follow the same field order, ending in the event count and the raw event images,
 * so a change to one needs the same change in the other. Lookups by tick rely on the events being
 * in tick order, which is up to whoever fills the vector. EventSlice transposes a copy, so the
 * stored notes stay as they were.
 */
#include "core/Sources/showdata/voice_track.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <stdexcept>

#include "core/Sources/common/binary_io.h"
#include "core/Sources/showdata/record_io.h"
#include "core/Sources/showdata/showdata_errors.h"
#include "core/Sources/showdata/text_levels.h"

namespace zarn_midi {
namespace {

constexpr char kTrackTag[] = "VTrk";
constexpr uint64_t kEventBytes = sizeof(VoiceEvent);
// Events read at a time (512 KiB): the count of a file never sizes an
// allocation beyond this before the bytes have arrived.
constexpr size_t kEventChunk = 65536;
// Events written at a time (32 KiB).
constexpr size_t kWriteChunk = 4096;
constexpr int8_t kMaxTranspose = 6;

// Only the note kinds carry a note number in data1: a controller number, a
// program or a pitch-bend byte must not move with the transposition.
bool IsNoteKind(uint8_t kind) { return kind == 0x80 || kind == 0x90 || kind == 0xA0; }

// Appends up to n events read as one run; returns how many were whole.
size_t ReadEvents(std::istream& in, std::vector<VoiceEvent>& events, size_t n) {
    const size_t before = events.size();
    events.resize(before + n);
    in.read(reinterpret_cast<char*>(events.data() + before), static_cast<std::streamsize>(n * kEventBytes));
    // gcount is what really arrived, and the integer division drops a torn last record: 20 bytes
    // make 2 events. The resize after it cuts off the slots that were not filled.
    const size_t whole = static_cast<size_t>(in.gcount()) / kEventBytes;
    events.resize(before + whole);
    return whole;
}

}  // namespace

// Equal bounds fail the low < high test in EventSlice, which is how this range switches
// transposition off.
VoiceTrack::VoiceTrack(uint16_t trackId, const std::string& name)
    : trackId_(trackId), name_(name), rangeLow_(255), rangeHigh_(255) {}

VoiceTrack::VoiceTrack(std::istream& in, const cmn::FileVersion& version) {
    const std::string tag = detail::ReadTag(in);
    if (tag != kTrackTag) throw VoiceTrackException("Invalid track header: " + tag);
    trackId_ = ReadUInt16(in);
    rangeLow_ = static_cast<uint8_t>(in.get());
    rangeHigh_ = static_cast<uint8_t>(in.get());
    groupId_ = static_cast<uint8_t>(in.get());
    name_ = ReadString8(in);
    if (detail::HasLabels(version)) {
        primaryLabel_ = ReadString8(in);
        subLabel_ = ReadString8(in);
        // get() gives -1 at the end of the stream, so a missing byte reads as false and any
        // nonzero byte as true.
        hifiOnly_ = in.get() > 0;
    }
    const uint32_t count = ReadUInt32(in);
    // A failed stream leaves the count meaningless, so it is tested before the count is used; the
    // track then simply has no events.
    if (!in || count == 0) return;
    // A count of 150000 is read as 65536, 65536 and 18928 events. A short run ends the loop with
    // the whole events kept and the stream in its failed state.
    for (uint32_t left = count; left > 0;) {
        const size_t chunk = std::min<size_t>(left, kEventChunk);
        if (ReadEvents(in, events_, chunk) < chunk) break;
        left -= static_cast<uint32_t>(chunk);
    }
}

void VoiceTrack::SetTrackId(uint16_t id) {
    // Id 0x23 puts the events on channel 3, while the upper bits survive only in the id, as port
    // 2.
    for (VoiceEvent& event : events_) event.SetChannel(static_cast<uint8_t>(id & 0x0F));
    trackId_ = id;
}

uint8_t VoiceTrack::GetDefaultProgramChange() const {
    for (const VoiceEvent& event : events_) {
        // Tick order makes the first later event the end of the search, so a program change after
        // tick 0 is not taken as the default.
        if (event.GetAbsTime() != 0) break;
        if (event.GetStatusType() == 0xC0) return event.GetData1();
    }
    return 0;
}

std::vector<VoiceEvent> VoiceTrack::EventSlice(int64_t from, int64_t to, int8_t transpose) const {
    auto first = events_.begin();
    if (from >= 0) {
        // Both bounds are inclusive: 480 to 960 starts at the first event with tick >= 480 and
        // stops after the last one with tick <= 960. Ticks are widened to 64 bits so that bounds
        // beyond the 32-bit range still compare correctly.
        first = std::lower_bound(events_.begin(), events_.end(), from,
                                 [](const VoiceEvent& e, int64_t tick) { return int64_t{e.GetAbsTime()} < tick; });
    }
    auto last = events_.end();
    if (to >= 0) {
        last = std::upper_bound(events_.begin(), events_.end(), to,
                                [](int64_t tick, const VoiceEvent& e) { return tick < int64_t{e.GetAbsTime()}; });
    }
    // from above to, or events out of tick order: nothing lies between.
    if (last <= first) return {};
    std::vector<VoiceEvent> slice(first, last);

    // Tested before the limit below, so a track without a usable range returns its events
    // unchanged for any transpose value instead of throwing.
    if (transpose == 0 || rangeLow_ >= rangeHigh_) return slice;
    if (std::abs(int{transpose}) > kMaxTranspose) {
        throw std::range_error("transpose may be no more than + or - 6");
    }
    for (VoiceEvent& event : slice) {
        const uint8_t note = event.GetData1();
        // Notes outside the range keep their pitch; they are not pulled into it.
        if (!IsNoteKind(event.GetStatusType()) || note < rangeLow_ || note > rangeHigh_) continue;
        // With range 48 to 72, note 50 moved by -5 becomes 45, below the range, and is raised an
        // octave to 57; note 70 moved by +4 becomes 74 and drops to 62.
        auto moved = static_cast<uint8_t>(note + transpose);
        if (moved < rangeLow_) {
            moved = static_cast<uint8_t>(moved + 12);
        } else if (moved > rangeHigh_) {
            moved = static_cast<uint8_t>(moved - 12);
        }
        event.SetData1(moved);
    }
    return slice;
}

void VoiceTrack::CheckWritable(const cmn::FileVersion& version) const {
    detail::CheckString8(name_);
    // Labels are checked only for versions that store them, so an overlong label does not stop a
    // save in an older format.
    if (detail::HasLabels(version)) {
        detail::CheckString8(primaryLabel_);
        detail::CheckString8(subLabel_);
    }
    detail::CheckedCount<uint32_t>(events_.size(), "events of a voice track");
}

void VoiceTrack::WriteBinary(std::ostream& out, const cmn::FileVersion& version) const {
    // Runs before the first byte goes out, so a field that does not fit leaves no half-written
    // block; it also means the cast of the event count below loses nothing.
    CheckWritable(version);
    detail::WriteTag(out, kTrackTag);
    WriteUInt16(out, trackId_);
    out.put(static_cast<char>(rangeLow_));
    out.put(static_cast<char>(rangeHigh_));
    out.put(static_cast<char>(groupId_));
    WriteString8(out, name_);
    if (detail::HasLabels(version)) {
        WriteString8(out, primaryLabel_);
        WriteString8(out, subLabel_);
        out.put(hifiOnly_ ? 1 : 0);
    }
    WriteUInt32(out, static_cast<uint32_t>(events_.size()));
    const auto* bytes = reinterpret_cast<const char*>(events_.data());
    // With every reserved byte at 0, memory already equals the file image and one write is enough.
    if (std::none_of(events_.begin(), events_.end(), [](const VoiceEvent& e) { return e.HasReserved(); })) {
        out.write(bytes, static_cast<std::streamsize>(events_.size() * kEventBytes));
        return;
    }
    // Records read from a file keep whatever their reserved byte held: such
    // events go out in runs through a buffer that clears it.
    std::array<VoiceEvent, kWriteChunk> run;
    for (size_t at = 0; at < events_.size(); at += kWriteChunk) {
        const size_t n = std::min(kWriteChunk, events_.size() - at);
        // The copy lets this const method clear the bytes without touching the stored events;
        // 10000 events go out as 4096, 4096 and 1808.
        std::copy_n(events_.begin() + static_cast<std::ptrdiff_t>(at), n, run.begin());
        for (size_t i = 0; i < n; ++i) run[i].ClearReserved();
        out.write(reinterpret_cast<const char*>(run.data()), static_cast<std::streamsize>(n * kEventBytes));
    }
}

bool VoiceTrack::operator==(const VoiceTrack& other) const {
    return trackId_ == other.trackId_ && name_ == other.name_ && rangeLow_ == other.rangeLow_ &&
           rangeHigh_ == other.rangeHigh_ && groupId_ == other.groupId_ && events_ == other.events_;
}

void VoiceTrack::WriteString(std::ostream& out) const {
    // The range bytes are widened to unsigned because a stream prints a uint8_t as a character.
    out << "ZARNVoiceTrack(" << "track_name=" << name_ << ", track_id=" << trackId_
        << ", track_size=" << events_.size() << ", range_low=" << unsigned{rangeLow_}
        << ", range_high=" << unsigned{rangeHigh_} << ", primary_label=" << primaryLabel_
        << ", sub_label=" << subLabel_ << ", hifi_only=" << (hifiOnly_ ? 1 : 0) << ")";
}

void VoiceTrack::WriteStringEvents(std::ostream& out, int level) const {
    detail::Tabs(out, level);
    WriteString(out);
    out << std::endl;
    // The inner loop advances the shared iterator past all neighbours of equal tick, so the outer
    // loop has no step of its own. Ticks 0, 0, 480 give two headings.
    for (auto at = events_.begin(); at != events_.end();) {
        const uint32_t tick = at->GetAbsTime();
        detail::Tabs(out, level + 1);
        out << tick << ": " << std::endl;
        for (; at != events_.end() && at->GetAbsTime() == tick; ++at) {
            detail::Tabs(out, level + 2);
            at->WriteStringMessage(out);
            out << std::endl;
        }
    }
}

}  // namespace zarn_midi
