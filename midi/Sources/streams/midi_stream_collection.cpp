#include "midi/Sources/streams/midi_stream_collection.h"

#include <exception>
#include <stdexcept>

#include "core/Sources/notifications/zarn_log_exception.h"
#include "kit/map_at.h"
#include "midi/Sources/platform/backend.h"

MidiStreamCollection::MidiStreamCollection(const zarn_midi::ShowData& showData) : showData_(showData) {}

MidiStreamCollection::~MidiStreamCollection() {
    // A fallback: by now the variant's part is gone, so its destructor must
    // have stopped the loader already.
    StopLoadStreamsThread();
}

void MidiStreamCollection::StartLoadStreamsThread() {
    std::lock_guard lock(mutex_);
    if (loader_.joinable()) return;
    loadingEnded_ = false;
    stopRequested_ = false;
    try {
        loader_ = std::thread(&MidiStreamCollection::RunLoadStreams_, this);
    } catch (...) {
        loadingEnded_ = true;
        throw;
    }
}

void MidiStreamCollection::RequestStopLoading() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
}

void MidiStreamCollection::StopLoadStreamsThread() {
    RequestStopLoading();
    if (loader_.joinable() && loader_.get_id() != std::this_thread::get_id()) loader_.join();
}

void MidiStreamCollection::RunLoadStreams_() {
    midi_platform::SetCurrentThreadName("run_load_streams");
    try {
        LoadStreams();
    } catch (const std::exception& e) {
        ZarnLogException(e.what(), __FILE__, __LINE__);
    } catch (...) {
        ZarnLogException("Unknown exception.", __FILE__, __LINE__);
    }
    {
        std::lock_guard lock(mutex_);
        loadingEnded_ = true;
    }
    // A waiter for a song the loader never added gives up now.
    streamAdded_.notify_all();
}

void MidiStreamCollection::LoadStreams() {
    for (const auto& [songNumber, song] : showData_.GetSongs()) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) break;
        }
        if (!song) continue;
        std::shared_ptr<MidiStream> stream(CreateMidiStream(*song));
        if (stream) {
            std::lock_guard lock(mutex_);
            streams_.insert_or_assign(songNumber, std::move(stream));
        }
        streamAdded_.notify_all();
    }
    std::lock_guard lock(mutex_);
    loaded_ = true;
}

MidiStream& MidiStreamCollection::GetStream(const std::string& songNumber) {
    currentSongNumber_ = songNumber;
    MidiStream* stream = nullptr;
    {
        std::unique_lock lock(mutex_);
        // The predicate is checked under the lock the loader adds under, so a
        // stream added between the lookup and the wait is not missed.
        streamAdded_.wait(lock, [&] { return loaded_ || loadingEnded_ || streams_.contains(songNumber); });
        stream = kit::MapAt(streams_, songNumber).get();
    }
    stream->ResetProgramChanges();
    stream->ResetMuteSettings();
    return *stream;
}

MidiStream& MidiStreamCollection::GetCurrentStream() {
    // The loader may still be adding other songs' streams to the map.
    std::lock_guard lock(mutex_);
    return *kit::MapAt(streams_, currentSongNumber_);
}

void MidiStreamCollection::MuteGroup(unsigned char) {}

void MidiStreamCollection::UnmuteGroup(unsigned char) {}

void MidiStreamCollection::MuteTrack(unsigned short trackId) { GetCurrentStream().MuteTrack(trackId); }

void MidiStreamCollection::UnmuteTrack(unsigned short trackId) { GetCurrentStream().UnmuteTrack(trackId); }

void MidiStreamCollection::UnmuteAll() { GetCurrentStream().UnmuteAll(); }

void MidiStreamCollection::SetMutedTracks(const std::map<unsigned short, bool>& muted) {
    GetCurrentStream().SetMutedTracks(muted);
}
