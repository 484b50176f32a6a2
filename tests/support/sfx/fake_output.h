#pragma once
// A fake audio output for sound-effect players: every sink made by its
// backend pulls its data on a thread of its own at full speed and counts
// starts, ends and volumes. Install it (SfxPlayerControllerImpl::SetAudioBackend)
// before the players are made; tests run without a sound card.
#include <QAudioFormat>

#include <condition_variable>
#include <mutex>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_audio_sink.h"

namespace zarn::audio::test {

// Shared state of every fake sink made by one backend.
class FakeOutput {
public:
    SfxAudioBackend Backend();

    std::vector<float> Volumes() const;
    int SinksStarted() const;
    int SinksAtEnd() const;
    std::vector<QAudioFormat> Formats() const;
    // While held, a sink that has read all its data waits before reporting idle.
    void HoldAtEnd(bool hold);
    void ReleaseOne();
    bool hasOutput = true;

    // Points where a playback task can be held, so that a test can ask for
    // something while the playback is exactly there.
    enum class Stage {
        MakingSink,   // the backend is making the playback's sink
        FirstVolume,  // the sink has just been given its first volume
    };
    // While held, every playback that reaches the stage waits there.
    void Hold(Stage stage);
    void Release(Stage stage);
    // How many playbacks wait at the stage now.
    int HeldAt(Stage stage) const;
    // Volumes of each sink, in the order the sinks were made.
    std::vector<std::vector<float>> VolumesBySink() const;

private:
    friend class FakeSink;
    struct Gate {
        bool closed = false;
        int waiting = 0;
    };
    Gate& GateOf_(Stage stage) { return stage == Stage::MakingSink ? making_ : firstVolume_; }
    const Gate& GateOf_(Stage stage) const { return stage == Stage::MakingSink ? making_ : firstVolume_; }
    // Waits while the stage is held; the lock is on mutex_.
    void Pass_(std::unique_lock<std::mutex>& lock, Stage stage);
    Gate making_;
    Gate firstVolume_;
    std::vector<std::vector<float>> sinkVolumes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<float> volumes_;
    std::vector<QAudioFormat> formats_;
    int started_ = 0;
    int atEnd_ = 0;
    bool hold_ = false;
    int releases_ = 0;
};

}  // namespace zarn::audio::test
