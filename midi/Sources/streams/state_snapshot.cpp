/*
 * Flattens per-track MIDI state into one shared event array and rebuilds it on request. AddTrack
 * appends a track's events and records their index span; both restore calls replay that span
 * through Rebuild. The binary search and the merge in RestoreAll rely on tracks having been added
 * in ascending id.
 */
#include "midi/Sources/streams/state_snapshot.h"

#include <algorithm>
#include <utility>

void StateSnapshot::AddTrack(unsigned short trackId, const PersistentMIDI& state) {
    const auto [low, high] = state.GetRange();
    Track track{trackId, low, high, static_cast<std::uint32_t>(events_.size()), 0};
    // Each kind is kept once per key, so replaying them in any order gives
    // the same state back.
    if (state.HasProgramChange()) events_.push_back(state.GetProgramChange());
    if (state.GetHasPitchBend()) events_.push_back(state.GetPitchBend());
    for (const auto& [controller, event] : state.GetCCs()) events_.push_back(event);
    for (const auto& [key, event] : state.GetSwitches()) events_.push_back(event);
    for (const auto& [key, event] : state.GetNotes()) events_.push_back(event);
    // The end is exclusive: with 10 events stored before and 3 added, the span is 10 to 13. A
    // track without events has begin equal to end and restores to its range alone.
    track.end = static_cast<std::uint32_t>(events_.size());
    tracks_.push_back(track);
}

std::vector<StateSnapshot::Track>::const_iterator StateSnapshot::Find(unsigned short trackId) const {
    const auto found = std::lower_bound(tracks_.begin(), tracks_.end(), trackId,
                                        [](const Track& track, unsigned short id) { return track.id < id; });
    return found != tracks_.end() && found->id == trackId ? found : tracks_.end();
}

void StateSnapshot::Rebuild(const Track& track, PersistentMIDI& state) const {
    // Starting from a fresh state drops notes and controllers that the replay would not overwrite.
    state = PersistentMIDI({track.rangeLow, track.rangeHigh});
    for (std::uint32_t i = track.begin; i < track.end; ++i) state.AddEvent(events_[i]);
}

bool StateSnapshot::RestoreTrack(unsigned short trackId, PersistentMIDI& state) const {
    const auto track = Find(trackId);
    if (track == tracks_.end()) return false;
    Rebuild(*track, state);
    return true;
}

void StateSnapshot::RestoreAll(TrackStates& states) const {
    // Both in ascending id: entries of tracks the snapshot holds are reused.
    auto entry = states.begin();
    for (const Track& track : tracks_) {
        while (entry != states.end() && entry->first < track.id) entry = states.erase(entry);
        if (entry == states.end() || entry->first != track.id)
            entry = states.emplace_hint(entry, track.id, PersistentMIDI());
        Rebuild(track, entry->second);
        ++entry;
    }
    // What is left lies above the snapshot's last id; an empty snapshot clears the map.
    states.erase(entry, states.end());
}
