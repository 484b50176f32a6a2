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

private:
    friend class FakeSink;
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
