#pragma once
// One song's voice data turned into the contents of MIDI buffers. For every
// voice track the stream keeps the position of its next event and the MIDI
// state the track has built up (PersistentMIDI), plus snapshots of that state
// at every bars-and-beats entry, from which a seek rebuilds the state at any
// tick without walking the song from its start.
//
// Each enqueue puts the events of every track from its position up to (not
// including) a tick into a buffer: transposed, muted tracks left out, the
// data's program changes held back for tracks whose program the user chose.
// After a seek or a change of transposition the stream silences what was
// sounding and sends the state in force at the new position.
//
// Track id: output port id >> 4; the messages the stream makes up itself for
// a track (all notes off, reset controllers, centred pitch bend, volume) go
// on channel id & 0x0F, the data's messages keep their own channel.
//
// No lock of its own: every enqueue and AllNotesOff hold the buffer's lock;
// callers serialise Seek and the mute and program operations against them.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Sources/showdata/song_data.h"
#include "core/Sources/showdata/voice_event.h"
#include "core/Sources/showdata/voice_track.h"
#include "midi/Sources/buffers/midi_buffer.h"
#include "midi/Sources/buffers/persistent_midi.h"
#include "midi/Sources/streams/state_snapshot.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiStream {
public:
    using TrackStates = std::map<unsigned short, PersistentMIDI>;
    using ProgramChanges = std::map<unsigned short, unsigned char>;
    using TrackIds = std::set<unsigned short>;
    using TrackNames = std::map<unsigned short, std::string>;

    MidiStream(const MidiStream& other);
    MidiStream& operator=(const MidiStream& other);
    virtual ~MidiStream();

    // Sends the state at the position, then enqueues up to tick. The first
    // buffer of a run and the first buffer after an attacca.
    void EnqueueInitialEvents(unsigned int tick, signed char transposition, MidiBuffer& buffer);
    void EnqueueAttacca(unsigned int tick, signed char transposition, MidiBuffer& buffer);
    // The ordinary enqueue of one buffer; allNotesOff asks the buffer to
    // silence the ports before it plays (ignored on a first buffer).
    void EnqueueEvents(unsigned int tick, signed char transposition, MidiBuffer& buffer, bool allNotesOff);
    // After a seek (afterSeek): silences what sounded before it but what
    // keeps sounding at the position, sends the state at the position, then
    // enqueues up to tick. Without a seek, a new transposition moves the held
    // notes of every track it transposes to their new keys (stopped at the
    // old key, struck once at the new one; one whose note off falls on the
    // position is only stopped) and touches nothing else: a track that keeps
    // its keys, the drum kit above all, hears nothing of it.
    void EnqueueEventsWithPersistence(unsigned int tick, signed char transposition, signed char previousTransposition,
                                      MidiBuffer& buffer, bool afterSeek);
    // Note offs and controller resets for the state in force; the states are
    // not changed and the buffer is not closed.
    void AllNotesOff(signed char transposition, MidiBuffer& buffer);
    // Moves the position; no MIDI. Until the next enqueue ends, the state in
    // force stays the state from before the seek.
    void Seek(unsigned int tick);

    void MuteTrack(unsigned short trackId);
    // A track that was muted is chased by the next enqueue: its state at the
    // position is sent again.
    void UnmuteTrack(unsigned short trackId);
    // Nothing is chased.
    void UnmuteAll();
    // Replaces the muted tracks; nothing is chased.
    void SetMutedTracks(const TrackIds& trackIds);
    // MuteTrack for true, UnmuteTrack for false, in ascending track id.
    void SetMutedTracks(const std::map<unsigned short, bool>& muted);
    void ResetMuteSettings();
    // The next enqueue sends all notes off and reset controllers on the
    // channel of every muted track.
    void SendAllNotesOffForMutedTracks();
    TrackIds GetMutedTracks() const { return mutedTracks_; }

    // The stream never sends a user program itself; it holds back the data's
    // program changes of the track.
    void SetUserProgramChange(unsigned short trackId, unsigned char program);
    void SetUserProgramChanges(const ProgramChanges& programs);
    // Drops the user programs; the next enqueue sends every track's program
    // from the data.
    void FollowMidiProgramChanges();
    // Drops the user programs and the pending request; the current programs
    // become the song's defaults.
    void ResetProgramChanges();
    // The program each track was last given by the data (also when held back).
    ProgramChanges GetCurrentProgramChangesByTrackId() const { return currentProgramChanges_; }
    TrackNames GetTrackNamesByTrackId() const { return trackNames_; }

    // The output port of a track: id >> 4. Ids from 0x1000 on give 255, a
    // port beyond every buffer's port count, whose events the buffer drops.
    static unsigned char PortOfTrack(unsigned short trackId);

    // The tick up to which the stream has enqueued or to which it was sought.
    unsigned int GetPosition() const { return position_; }
    const zarn_midi::SongData& GetSongData() const { return song_; }

protected:
    // Copies the song (sharing its voice data and timeline); every table is
    // empty. The variants' constructors make the stream usable
    // (InitializePersistenceData).
    explicit MidiStream(const zarn_midi::SongData& song);

    virtual void ScaleVolumeCc(unsigned short trackId, zarn_midi::VoiceEvent* event);
    virtual void SendPersistentVolumeForScaledTracks_(MidiBuffer& buffer);
    // The transposition range of a track's state: the track's own range here.
    // Never asked for a drum kit track (channel 10 of any port): its state
    // is never transposed.
    virtual void SetPersistentTrackRange(PersistentMIDI& state, const zarn_midi::VoiceTrack& track);

    // Snapshots at every bars-and-beats entry, then a Seek to the song start.
    // Run by the variants' constructors, once their overrides are in place.
    void InitializePersistenceData();

    // The variants' constructors fill these.
    TrackNames trackNames_;
    ProgramChanges defaultProgramChanges_;
    ProgramChanges currentProgramChanges_;
    // The current state of each track, as the volume resend reads it.
    const TrackStates& GetCurrentState() const { return currentState_; }

private:
    using EventIterator = std::vector<zarn_midi::VoiceEvent>::const_iterator;
    static constexpr PersistentMIDI::Range kNeverTransposed{255, 255};
    // In ascending tick, the first at tick 0; searched by bisection. Each
    // holds the state of every track after all its events before its tick; a
    // track whose events ended before it is left out.
    using Snapshots = std::vector<StateSnapshot>;

    void Enqueue_(unsigned int tick, signed char transposition, MidiBuffer& buffer);
    void SendPersistenceData_(TrackStates state, signed char transposition, MidiBuffer& buffer);
    // The held notes of the unmuted tracks were just struck under this
    // transposition: their releases go to those keys.
    void MarkHeldNotesStruck_(TrackStates& states, signed char transposition);
    void SendPersistentProgramChanges(TrackStates state, MidiBuffer& buffer);
    void SendAllNotesOffForMutedTracks_(MidiBuffer& buffer);
    void ChaseUnmutedTracks_(signed char transposition, MidiBuffer& buffer);
    void EnqueueTrackEvents_(unsigned int tick, signed char transposition, MidiBuffer& buffer);
    void IndexSnapshotEvents_();
    // The range of a track's state: none for the drum kit, else the variant's.
    void SetTrackRange_(PersistentMIDI& state, const zarn_midi::VoiceTrack& track);
    // A new transposition without a seek: see EnqueueEventsWithPersistence.
    void MoveHeldNotes_(signed char transposition, signed char previousTransposition, MidiBuffer& buffer);
    // The keys the track's data releases at the tick, from its next event on.
    std::set<unsigned char> KeysReleasedAt_(unsigned short trackId, unsigned int tick) const;
    // The snapshot with the greatest tick not above tick; null when none.
    const StateSnapshot* SnapshotAtOrBefore(unsigned int tick) const;
    // The track's entry of states; a new entry gets the track's range.
    PersistentMIDI& TrackState_(TrackStates& states, unsigned short trackId);
    TrackStates& StateInForce() { return stateInForceIsPrevious_ ? previousState_ : currentState_; }

    zarn_midi::SongData song_;
    std::map<unsigned short, EventIterator> nextEventByTrack_;
    std::map<unsigned short, EventIterator> endByTrack_;
    unsigned int position_ = 0;
    Snapshots snapshots_;
    TrackStates currentState_;
    TrackStates previousState_;
    // Which of the two states is sounding: the previous one from a Seek until
    // the next enqueue ends. A flag, so a copy designates its own state.
    bool stateInForceIsPrevious_ = false;
    TrackIds mutedTracks_;
    TrackIds tracksToChase_;
    ProgramChanges userProgramChanges_;
    bool sendPersistentProgramChanges_ = false;
    bool sendAllNotesOffForMutedTracks_ = false;
};
