#include "midi/Sources/streams/midi_stream.h"

#include <algorithm>
#include <mutex>

#include "core/Sources/showdata/percussion_channel.h"

namespace {

constexpr unsigned char kNoteOff = 0x80;
constexpr unsigned char kNoteOn = 0x90;
constexpr unsigned char kProgramChange = 0xC0;
constexpr unsigned char kControlChange = 0xB0;
constexpr unsigned char kPitchBend = 0xE0;
constexpr unsigned char kAllNotesOff = 123;
constexpr unsigned char kResetAllControllers = 121;
constexpr unsigned char kPitchBendCentre = 64;

using EventMap = PersistentMIDI::EventMap;

unsigned char PortOf(unsigned short trackId) { return MidiStream::PortOfTrack(trackId); }

unsigned char ChannelOf(unsigned short trackId) { return static_cast<unsigned char>(trackId & 0x0F); }

bool IsNoteOff(const zarn_midi::VoiceEvent& event) {
    return event.GetStatusType() == kNoteOff || (event.GetStatusType() == kNoteOn && event.GetData2() == 0);
}

// The first event at or after tick, by bisection.
std::vector<zarn_midi::VoiceEvent>::const_iterator FirstAtOrAfter(const std::vector<zarn_midi::VoiceEvent>& events,
                                                                  std::uint32_t tick) {
    return std::lower_bound(events.begin(), events.end(), tick,
                            [](const zarn_midi::VoiceEvent& event, std::uint32_t t) { return event.GetAbsTime() < t; });
}

// What silences a set of track states, grouped by kind: every track's note
// offs go out before any switch off, and those before any controller reset.
struct Silencing {
    std::map<unsigned short, EventMap> noteOffs;
    std::map<unsigned short, EventMap> switchOffs;
    std::map<unsigned short, EventMap> controllerResets;
};

}  // namespace

MidiStream::MidiStream(const zarn_midi::SongData& song) : song_(song) {}

unsigned char MidiStream::PortOfTrack(unsigned short trackId) {
    // Not (id >> 4) & 0xFF: that would send a damaged id's events to a port
    // that exists.
    return static_cast<unsigned char>(std::min<unsigned>(trackId >> 4, 0xFF));
}

MidiStream::MidiStream(const MidiStream& other) = default;

MidiStream& MidiStream::operator=(const MidiStream& other) {
    // SongData refuses assignment to itself.
    if (this == &other) return *this;
    trackNames_ = other.trackNames_;
    defaultProgramChanges_ = other.defaultProgramChanges_;
    currentProgramChanges_ = other.currentProgramChanges_;
    song_ = other.song_;
    nextEventByTrack_ = other.nextEventByTrack_;
    endByTrack_ = other.endByTrack_;
    position_ = other.position_;
    snapshots_ = other.snapshots_;
    currentState_ = other.currentState_;
    previousState_ = other.previousState_;
    stateInForceIsPrevious_ = other.stateInForceIsPrevious_;
    mutedTracks_ = other.mutedTracks_;
    tracksToChase_ = other.tracksToChase_;
    userProgramChanges_ = other.userProgramChanges_;
    sendPersistentProgramChanges_ = other.sendPersistentProgramChanges_;
    sendAllNotesOffForMutedTracks_ = other.sendAllNotesOffForMutedTracks_;
    return *this;
}

MidiStream::~MidiStream() = default;

void MidiStream::ScaleVolumeCc(unsigned short, zarn_midi::VoiceEvent*) {}

void MidiStream::SendPersistentVolumeForScaledTracks_(MidiBuffer&) {}

void MidiStream::SetPersistentTrackRange(PersistentMIDI& state, const zarn_midi::VoiceTrack& track) {
    state.SetRange(track.GetRange());
}

void MidiStream::SetTrackRange_(PersistentMIDI& state, const zarn_midi::VoiceTrack& track) {
    // The drum kit keeps its keys in every variant, whatever range its track
    // was given.
    if (zarn_midi::IsPercussionTrack(track.GetTrackId())) {
        state.SetRange(kNeverTransposed);
    } else {
        SetPersistentTrackRange(state, track);
    }
}

void MidiStream::InitializePersistenceData() {
    const auto& barsBeats = song_.GetTimeline().GetBarsBeats();
    snapshots_.clear();
    snapshots_.reserve(barsBeats.events().size() + 1);
    nextEventByTrack_.clear();
    endByTrack_.clear();
    struct Cursor {
        unsigned short id;
        EventIterator next;
        EventIterator end;
        PersistentMIDI* state;
    };
    // The state of each track as the walk through the song reaches it.
    TrackStates states;
    std::vector<Cursor> cursors;
    StateSnapshot start(0);
    for (const auto& [id, track] : song_.GetVoiceData().GetTracks()) {
        const auto& events = track->GetEvents();
        endByTrack_[id] = events.end();
        PersistentMIDI& state = states[id];
        SetTrackRange_(state, *track);
        start.AddTrack(id, state);
        if (!events.empty()) cursors.push_back({id, events.begin(), events.end(), &state});
    }
    snapshots_.push_back(std::move(start));
    for (const TL::BarsBeats& entry : barsBeats) {
        // A track whose events have all been taken needs no later snapshot.
        std::erase_if(cursors, [](const Cursor& cursor) { return cursor.next == cursor.end; });
        if (cursors.empty()) break;
        const std::uint32_t tick = entry.abs_time();
        // The first entry is the start snapshot; an entry that does not move
        // forward (damaged data) would hold events after its tick.
        if (tick <= snapshots_.back().GetTick()) continue;
        StateSnapshot snapshot(tick);
        for (Cursor& cursor : cursors) {
            for (; cursor.next != cursor.end && cursor.next->GetAbsTime() < tick; ++cursor.next) {
                cursor.state->AddEvent(*cursor.next);
            }
            snapshot.AddTrack(cursor.id, *cursor.state);
        }
        snapshots_.push_back(std::move(snapshot));
    }
    IndexSnapshotEvents_();
    Seek(song_.GetSongStartTickIndex());
}

void MidiStream::IndexSnapshotEvents_() {
    const auto& tracks = song_.GetVoiceData().GetTracks();
    std::vector<std::vector<std::uint32_t>> firstEvents(snapshots_.size(), std::vector<std::uint32_t>(tracks.size()));
    std::size_t ordinal = 0;
    for (const auto& [id, track] : tracks) {
        const auto& events = track->GetEvents();
        std::size_t index = 0;
        for (std::size_t s = 0; s < snapshots_.size(); ++s) {
            while (index < events.size() && events[index].GetAbsTime() < snapshots_[s].GetTick()) ++index;
            firstEvents[s][ordinal] = static_cast<std::uint32_t>(index);
        }
        ++ordinal;
    }
    for (std::size_t s = 0; s < snapshots_.size(); ++s) snapshots_[s].SetFirstEvents(std::move(firstEvents[s]));
}

PersistentMIDI& MidiStream::TrackState_(TrackStates& states, unsigned short trackId) {
    auto [entry, added] = states.try_emplace(trackId);
    if (added) {
        const auto& tracks = song_.GetVoiceData().GetTracks();
        if (const auto track = tracks.find(trackId); track != tracks.end()) {
            SetTrackRange_(entry->second, *track->second);
        }
    }
    return entry->second;
}

const StateSnapshot* MidiStream::SnapshotAtOrBefore(unsigned int tick) const {
    const auto after =
        std::upper_bound(snapshots_.begin(), snapshots_.end(), tick,
                         [](unsigned int t, const StateSnapshot& snapshot) { return t < snapshot.GetTick(); });
    return after == snapshots_.begin() ? nullptr : &*std::prev(after);
}

void MidiStream::Seek(unsigned int tick) {
    const StateSnapshot* snapshot = SnapshotAtOrBefore(tick);
    // The current state becomes the previous one; the current one's entries
    // are then reused for the snapshot's states.
    std::swap(previousState_, currentState_);
    stateInForceIsPrevious_ = true;
    // Without snapshots (a stream that was never initialised) the state is
    // built from the song's start.
    if (snapshot == nullptr) {
        currentState_.clear();
    } else {
        snapshot->RestoreAll(currentState_);
    }
    std::size_t ordinal = 0;
    auto nextEvent = nextEventByTrack_.begin();
    for (const auto& [id, track] : song_.GetVoiceData().GetTracks()) {
        const auto& events = track->GetEvents();
        auto next = events.begin();
        if (snapshot != nullptr && ordinal < snapshot->GetFirstEvents().size()) {
            next += std::min<std::ptrdiff_t>(snapshot->GetFirstEvents()[ordinal], std::ssize(events));
        }
        ++ordinal;
        if (next != events.end() && next->GetAbsTime() < tick) {
            PersistentMIDI& state = TrackState_(currentState_, id);
            for (; next != events.end() && next->GetAbsTime() < tick; ++next) state.AddEvent(*next);
        }
        // Both maps hold the tracks in ascending id: walk them together.
        while (nextEvent != nextEventByTrack_.end() && nextEvent->first < id) ++nextEvent;
        if (nextEvent != nextEventByTrack_.end() && nextEvent->first == id) {
            nextEvent->second = next;
        } else {
            nextEvent = nextEventByTrack_.emplace_hint(nextEvent, id, next);
        }
    }
    position_ = tick;
}

void MidiStream::EnqueueInitialEvents(unsigned int tick, signed char transposition, MidiBuffer& buffer) {
    std::lock_guard lock(buffer.GetMutex());
    SendPersistenceData_(currentState_, transposition, buffer);
    MarkHeldNotesStruck_(currentState_, transposition);
    Enqueue_(tick, transposition, buffer);
}

void MidiStream::EnqueueAttacca(unsigned int tick, signed char transposition, MidiBuffer& buffer) {
    EnqueueInitialEvents(tick, transposition, buffer);
}

void MidiStream::EnqueueEvents(unsigned int tick, signed char transposition, MidiBuffer& buffer, bool allNotesOff) {
    std::lock_guard lock(buffer.GetMutex());
    if (allNotesOff) buffer.SetShouldSendAllNotesOff();
    SendPersistentVolumeForScaledTracks_(buffer);
    Enqueue_(tick, transposition, buffer);
}

namespace {

// The note offs go out on the keys the notes sound on (those struck under
// `transposition` unless the states know better), each kept under its
// written key.
Silencing SilencingOf(const MidiStream::TrackStates& states, signed char transposition) {
    Silencing silencing;
    const EventMap none;
    for (const auto& [id, state] : states) {
        EventMap& offs = silencing.noteOffs[id];
        for (const auto& [key, off] : state.GetInverseNotes(none)) offs.emplace(key, state.GetRelease(off, transposition));
        silencing.switchOffs[id] = state.GetInverseSwitches(none);
        silencing.controllerResets[id] = state.GetInverseCCs(none);
    }
    return silencing;
}

void SendSilencing(const Silencing& silencing, MidiBuffer& buffer) {
    for (const auto& [id, offs] : silencing.noteOffs) {
        for (const auto& [key, off] : offs) buffer.AddEventToBuffer(PortOf(id), off);
    }
    for (const auto& [id, offs] : silencing.switchOffs) {
        for (const auto& [key, off] : offs) buffer.AddEventToBuffer(PortOf(id), off);
    }
    for (const auto& [id, resets] : silencing.controllerResets) {
        for (const auto& [controller, reset] : resets) buffer.AddEventToBuffer(PortOf(id), reset);
    }
}

}  // namespace

void MidiStream::EnqueueEventsWithPersistence(unsigned int tick, signed char transposition,
                                              signed char previousTransposition, MidiBuffer& buffer, bool afterSeek) {
    std::lock_guard lock(buffer.GetMutex());
    if (!afterSeek && transposition != previousTransposition) {
        MoveHeldNotes_(transposition, previousTransposition, buffer);
        Enqueue_(tick, transposition, buffer);
        return;
    }
    TrackStates next = currentState_;
    const TrackStates& old = afterSeek ? previousState_ : currentState_;
    Silencing silencing = SilencingOf(old, previousTransposition);
    for (const auto& [id, oldState] : old) {
        auto [entry, added] = next.try_emplace(id);
        // A track the new position lacks (its events ended before the
        // snapshot) keeps the range its notes were transposed in, so their
        // note offs reach the keys that sound.
        if (added) entry->second.SetRange(oldState.GetRange());
        const PersistentMIDI& held = entry->second;
        if (transposition == previousTransposition) {
            std::erase_if(silencing.noteOffs[id], [&](const auto& off) { return held.GetNotes().contains(off.first); });
        }
        std::erase_if(silencing.switchOffs[id],
                      [&](const auto& off) { return held.GetSwitches().contains(off.first); });
        std::erase_if(silencing.controllerResets[id],
                      [&](const auto& reset) { return held.GetCCs().contains(reset.first); });
    }
    SendSilencing(silencing, buffer);
    SendPersistenceData_(std::move(next), transposition, buffer);
    MarkHeldNotesStruck_(currentState_, transposition);
    Enqueue_(tick, transposition, buffer);
}

std::set<unsigned char> MidiStream::KeysReleasedAt_(unsigned short trackId, unsigned int tick) const {
    std::set<unsigned char> keys;
    const auto next = nextEventByTrack_.find(trackId);
    const auto end = endByTrack_.find(trackId);
    if (next == nextEventByTrack_.end() || end == endByTrack_.end()) return keys;
    for (auto event = next->second; event != end->second && event->GetAbsTime() <= tick; ++event) {
        if (event->GetAbsTime() == tick && IsNoteOff(*event)) keys.insert(event->GetData1());
    }
    return keys;
}

// Afterwards every held note of a transposed track sounds at its key under
// the new transposition, as a note struck from here on will, so its own note
// off (and any silencing) reaches the key that sounds. A note whose own note
// off falls right here is neither stopped early nor struck again: that note
// off, next in the track, releases the key it sounds on.
void MidiStream::MoveHeldNotes_(signed char transposition, signed char previousTransposition, MidiBuffer& buffer) {
    const EventMap none;
    std::map<unsigned short, std::set<unsigned char>> ending;
    for (const auto& [id, state] : currentState_) {
        if (state.GetIsTransposable()) ending[id] = KeysReleasedAt_(id, position_);
    }
    // Every note off first, as a seek's silencing sends them.
    for (const auto& [id, state] : currentState_) {
        if (!state.GetIsTransposable()) continue;
        for (const auto& [key, off] : state.GetInverseNotes(none)) {
            if (!ending[id].contains(key)) buffer.AddEventToBuffer(PortOf(id), state.GetRelease(off, previousTransposition));
        }
    }
    for (auto& [id, state] : currentState_) {
        if (!state.GetIsTransposable()) continue;
        for (const auto& [key, note] : state.GetNotes()) {
            if (ending[id].contains(key)) continue;
            const zarn_midi::VoiceEvent struck = state.StrikeHeldNote(note, transposition);
            if (!mutedTracks_.contains(id)) buffer.AddEventToBuffer(PortOf(id), struck);
        }
    }
}

void MidiStream::AllNotesOff(signed char transposition, MidiBuffer& buffer) {
    std::lock_guard lock(buffer.GetMutex());
    SendSilencing(SilencingOf(StateInForce(), transposition), buffer);
}

void MidiStream::Enqueue_(unsigned int tick, signed char transposition, MidiBuffer& buffer) {
    if (sendAllNotesOffForMutedTracks_) {
        sendAllNotesOffForMutedTracks_ = false;
        SendAllNotesOffForMutedTracks_(buffer);
    }
    if (!tracksToChase_.empty()) ChaseUnmutedTracks_(transposition, buffer);
    EnqueueTrackEvents_(tick, transposition, buffer);
    if (sendPersistentProgramChanges_) {
        sendPersistentProgramChanges_ = false;
        SendPersistentProgramChanges(currentState_, buffer);
    }
    position_ = tick;
    buffer.DoneAddingEventsToBuffer();
    stateInForceIsPrevious_ = false;
}

void MidiStream::SendAllNotesOffForMutedTracks_(MidiBuffer& buffer) {
    for (const unsigned short id : mutedTracks_) {
        buffer.AddEventToBuffer(PortOf(id),
                                zarn_midi::VoiceEvent(position_, kControlChange, ChannelOf(id), kAllNotesOff, 0));
        buffer.AddEventToBuffer(
            PortOf(id), zarn_midi::VoiceEvent(position_, kControlChange, ChannelOf(id), kResetAllControllers, 0));
    }
}

void MidiStream::ChaseUnmutedTracks_(signed char transposition, MidiBuffer& buffer) {
    const StateSnapshot* snapshot = SnapshotAtOrBefore(position_);
    const std::uint32_t from = snapshot == nullptr ? 0 : snapshot->GetTick();
    const auto& tracks = song_.GetVoiceData().GetTracks();
    TrackStates chased;
    for (const unsigned short id : tracksToChase_) {
        // A track this song lacks (a mute that holds across songs) has no
        // state to restore.
        const auto track = tracks.find(id);
        if (track == tracks.end()) continue;
        PersistentMIDI& state = chased[id];
        // A snapshot lacks a track whose events ended before it.
        if (snapshot == nullptr || !snapshot->RestoreTrack(id, state)) SetTrackRange_(state, *track->second);
        const auto& events = track->second->GetEvents();
        for (auto event = FirstAtOrAfter(events, from); event != events.end() && event->GetAbsTime() < position_;
             ++event) {
            state.AddEvent(*event);
        }
    }
    tracksToChase_.clear();
    SendPersistenceData_(chased, transposition, buffer);
    MarkHeldNotesStruck_(chased, transposition);
    // What the chase sounded is now the track's state: a later AllNotesOff
    // or seek must silence the notes it struck.
    for (auto& [id, state] : chased) {
        if (!mutedTracks_.contains(id)) currentState_[id] = std::move(state);
    }
}

void MidiStream::EnqueueTrackEvents_(unsigned int tick, signed char transposition, MidiBuffer& buffer) {
    auto end = endByTrack_.begin();
    for (auto& [id, next] : nextEventByTrack_) {
        while (end != endByTrack_.end() && end->first < id) ++end;
        if (end == endByTrack_.end() || end->first != id) continue;
        const EventIterator last = end->second;
        if (next == last) continue;
        if (mutedTracks_.contains(id)) {
            while (next != last && next->GetAbsTime() < tick) ++next;
            continue;
        }
        const unsigned char port = PortOf(id);
        // A full port ends the fill for every later track too, so no track
        // runs ahead of one that waits.
        if (buffer.GetBufferIsFull(port)) break;
        if (next->GetAbsTime() >= tick) continue;
        PersistentMIDI& state = TrackState_(currentState_, id);
        const bool userProgram = userProgramChanges_.contains(id);
        for (; next != last && next->GetAbsTime() < tick; ++next) {
            zarn_midi::VoiceEvent out = state.AddEvent(*next, transposition);
            if (out.GetStatusType() == kProgramChange) {
                currentProgramChanges_[id] = out.GetData1();
                if (userProgram) continue;
            }
            ScaleVolumeCc(id, &out);
            // Offered again, first, by the next call.
            if (!buffer.AddEventAtTick(port, out, next->GetAbsTime())) break;
        }
    }
}

void MidiStream::SendPersistenceData_(TrackStates state, signed char transposition, MidiBuffer& buffer) {
    for (const auto& [id, track] : state) {
        if (mutedTracks_.contains(id)) continue;
        const unsigned char port = PortOf(id);
        for (const auto& [key, event] : track.GetSwitches()) buffer.AddEventToBuffer(port, event);
        for (const auto& [controller, event] : track.GetCCs()) {
            zarn_midi::VoiceEvent scaled = event;
            ScaleVolumeCc(id, &scaled);
            buffer.AddEventToBuffer(port, scaled);
        }
        if (track.GetHasPitchBend()) {
            buffer.AddEventToBuffer(port, track.GetPitchBend());
        } else {
            buffer.AddEventToBuffer(port,
                                    zarn_midi::VoiceEvent(position_, kPitchBend, ChannelOf(id), 0, kPitchBendCentre));
        }
        if (!userProgramChanges_.contains(id) && track.HasProgramChange()) {
            currentProgramChanges_[id] = track.GetProgramChange().GetData1();
            buffer.AddEventToBuffer(port, track.GetProgramChange());
        }
        // A note whose own note off falls right at the position has ended
        // there: struck again, it would sound for no time before that note
        // off (a vamp's pass back to the bar after a pickup, going on after
        // a caesura at the end of a note).
        const std::set<unsigned char> ending = KeysReleasedAt_(id, position_);
        for (const auto& [key, note] : track.GetNotes()) {
            if (!ending.contains(key)) buffer.AddEventToBuffer(port, track.GetTransposedEvent(note, transposition));
        }
    }
}

void MidiStream::MarkHeldNotesStruck_(TrackStates& states, signed char transposition) {
    for (auto& [id, state] : states) {
        if (!mutedTracks_.contains(id)) state.HeldNotesStruckAt(transposition);
    }
}

void MidiStream::SendPersistentProgramChanges(TrackStates state, MidiBuffer& buffer) {
    for (const auto& [id, track] : state) {
        if (!track.HasProgramChange()) continue;
        if (!buffer.AddEventToBuffer(PortOf(id), track.GetProgramChange())) break;
    }
}

void MidiStream::MuteTrack(unsigned short trackId) { mutedTracks_.insert(trackId); }

void MidiStream::UnmuteTrack(unsigned short trackId) {
    if (mutedTracks_.erase(trackId) != 0) tracksToChase_.insert(trackId);
}

void MidiStream::UnmuteAll() { mutedTracks_.clear(); }

void MidiStream::SetMutedTracks(const TrackIds& trackIds) {
    mutedTracks_ = trackIds;
    tracksToChase_.clear();
}

void MidiStream::SetMutedTracks(const std::map<unsigned short, bool>& muted) {
    for (const auto& [trackId, mute] : muted) {
        if (mute) {
            MuteTrack(trackId);
        } else {
            UnmuteTrack(trackId);
        }
    }
}

void MidiStream::ResetMuteSettings() {
    mutedTracks_.clear();
    tracksToChase_.clear();
}

void MidiStream::SendAllNotesOffForMutedTracks() { sendAllNotesOffForMutedTracks_ = true; }

void MidiStream::SetUserProgramChange(unsigned short trackId, unsigned char program) {
    userProgramChanges_[trackId] = program;
}

void MidiStream::SetUserProgramChanges(const ProgramChanges& programs) { userProgramChanges_ = programs; }

void MidiStream::FollowMidiProgramChanges() {
    userProgramChanges_.clear();
    sendPersistentProgramChanges_ = true;
}

void MidiStream::ResetProgramChanges() {
    userProgramChanges_.clear();
    sendPersistentProgramChanges_ = false;
    currentProgramChanges_ = defaultProgramChanges_;
}
