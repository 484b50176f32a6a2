/*
 * Scales MIDI data bytes by a percentage in integer arithmetic. MidiScaler holds a single scale
 * and takes no lock, while MidiVolumeScaler guards its trims and its set of changed tracks with
 * one mutex, so a thread that sees a track marked also finds its new trim.
 */
#include "midi/Sources/streams/midi_scaler.h"

#include <algorithm>

namespace {

constexpr unsigned kMaxMidiValue = 127;

unsigned char Scale(unsigned value, unsigned percent) {
    // Multiplying first keeps the precision: 90 at 33 percent is 2970 / 100 = 29, and 120 at 120
    // percent is 144, cut to 127.
    return static_cast<unsigned char>(std::min(kMaxMidiValue, value * percent / 100));
}

}  // namespace

MidiScaler::MidiScaler() = default;

void MidiScaler::SetScale(unsigned char scale) {
    scale_ = static_cast<unsigned short>(std::min<unsigned>(scale, kMaxMidiValue));
}

unsigned char MidiScaler::GetScale() const { return static_cast<unsigned char>(scale_); }

unsigned char MidiScaler::GetScaledMidiValue(unsigned char value) const { return Scale(value, scale_); }

MidiVolumeScaler::MidiVolumeScaler() = default;

void MidiVolumeScaler::SetTrackTrim(unsigned short trackId, unsigned char trim) {
    std::lock_guard lock(mutex_);
    recentlyAffectedTrackIds_.insert(trackId);
    trims_[trackId] = static_cast<unsigned short>(std::min<unsigned>(trim, kMaxMidiValue));
}

void MidiVolumeScaler::SetAllTracksTrim(const TrackTrims& trims) {
    // SetTrackTrim locks again, which the recursive mutex allows. Holding it here keeps other
    // threads from seeing half the batch. Tracks not in the map keep their trim.
    std::lock_guard lock(mutex_);
    for (const auto& [trackId, trim] : trims) SetTrackTrim(trackId, trim);
}

unsigned char MidiVolumeScaler::GetScale(unsigned short trackId) {
    std::lock_guard lock(mutex_);
    // Looking up an unknown track inserts a 0 entry, so even this read changes the map and needs
    // the lock.
    return static_cast<unsigned char>(trims_[trackId]);
}

unsigned char MidiVolumeScaler::GetScaledMidiValue(unsigned short trackId, unsigned char value) {
    std::lock_guard lock(mutex_);
    return Scale(value, trims_[trackId]);
}

bool MidiVolumeScaler::GetHasRecentlyAffectedTrackIds() {
    std::lock_guard lock(mutex_);
    return !recentlyAffectedTrackIds_.empty();
}

MidiVolumeScaler::TrackIds MidiVolumeScaler::GetRecentlyAffectedTrackIds() {
    std::lock_guard lock(mutex_);
    TrackIds ids;
    // Taking and clearing in one step means no mark is lost between the two.
    ids.swap(recentlyAffectedTrackIds_);
    return ids;
}
