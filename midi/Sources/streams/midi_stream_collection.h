#pragma once
// One MIDI stream per song of a show, keyed by song number, with the song
// last asked for as the current one. The streams are built on the thread
// "run_load_streams" in song order, so the first songs play while later ones
// are still being built; asking for a song that is not built yet waits for
// it, and for no longer than loading lasts.
//
// A variant starts the loader at the end of its constructor, and its
// destructor stops and joins the loader before its own members go: the
// loader calls the variant's CreateMidiStream.
//
// The current song and the mute operations are not guarded: the engine calls
// GetStream, GetCurrentStream and the mute operations from one thread at a
// time.
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "core/Sources/showdata/show_data.h"
#include "core/Sources/showdata/song_data.h"
#include "midi/Sources/streams/midi_stream.h"
#include "zarn_midi_export.h"

class ZARN_MIDI_API MidiStreamCollection {
public:
    // Keeps a reference: the show data must outlive the collection. The
    // loader is not started here.
    explicit MidiStreamCollection(const zarn_midi::ShowData& showData);
    virtual ~MidiStreamCollection();
    MidiStreamCollection(const MidiStreamCollection&) = delete;
    MidiStreamCollection& operator=(const MidiStreamCollection&) = delete;

    // Makes the song current, waits while it is still being built, and
    // returns its stream with the data's programs and no mutes. Raises
    // std::out_of_range "invalid map<K, T> key" for a song that has no stream
    // once loading has ended (also when the loader failed).
    virtual MidiStream& GetStream(const std::string& songNumber);
    // Nothing here; the Dovetone collection mutes by track group.
    virtual void MuteGroup(unsigned char groupId);
    virtual void UnmuteGroup(unsigned char groupId);
    // The operations of the current song's stream; std::out_of_range
    // "invalid map<K, T> key" when the current song has no stream.
    virtual void MuteTrack(unsigned short trackId);
    virtual void UnmuteTrack(unsigned short trackId);
    virtual void UnmuteAll();
    void SetMutedTracks(const std::map<unsigned short, bool>& muted);

    // The stream of the current song, without waiting; std::out_of_range
    // "invalid map<K, T> key" when there is none.
    MidiStream& GetCurrentStream();
    const std::string& GetCurrentSongNumber() const { return currentSongNumber_; }

    // The loader's work: builds every song's stream in show order and makes
    // each available as soon as it is built; stops early when asked to.
    void LoadStreams();

protected:
    // A new stream for a song; the collection takes ownership. Runs on the
    // loader thread.
    virtual MidiStream* CreateMidiStream(const zarn_midi::SongData& song) = 0;

    const zarn_midi::ShowData& GetShowData() const { return showData_; }

    void StartLoadStreamsThread();
    // The loader stops after the stream it is building.
    void RequestStopLoading();
    // RequestStopLoading, then waits for the loader to end. Every variant's
    // destructor calls it first.
    void StopLoadStreamsThread();

private:
    void RunLoadStreams_();

    std::mutex mutex_;
    const zarn_midi::ShowData& showData_;
    // Every stream is built (or the loader was told to stop).
    bool loaded_ = false;
    bool stopRequested_ = false;
    // Set when the loader ends for any reason (done, stopped, failed) and
    // while no loader was started: nothing more will be added, so a lookup
    // that misses must not wait.
    bool loadingEnded_ = true;
    std::condition_variable streamAdded_;
    std::thread loader_;
    std::map<std::string, std::shared_ptr<MidiStream>> streams_;
    std::string currentSongNumber_;
};
