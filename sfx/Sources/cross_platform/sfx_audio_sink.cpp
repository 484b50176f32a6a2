/*
 * Connects the sink interface to Qt Multimedia. QtAudioSink wraps a QAudioSink and passes calls
 * down and state changes up, while Default() bundles the factory, the output check and the sleep
 * into one backend value. Code that is given another SfxAudioBackend needs none of these Qt
 * classes.
 */
#include "sfx/Sources/cross_platform/sfx_audio_sink.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QMediaDevices>
#include <QThread>

namespace zarn::audio {
namespace {

// QAudioSink on the system's default output, created on the playback thread.
class QtAudioSink final : public SfxAudioSink {
public:
    explicit QtAudioSink(const QAudioFormat& format) : sink_(QMediaDevices::defaultAudioOutput(), format) {
        // A direct connection re-emits the state in the thread that reports it, at once and
        // without waiting for an event loop.
        connect(&sink_, &QAudioSink::stateChanged, this, &SfxAudioSink::stateChanged, Qt::DirectConnection);
    }
    void start(QIODevice* device) override { sink_.start(device); }
    void stop() override { sink_.stop(); }
    void setVolume(float volume) override { sink_.setVolume(volume); }
    float volume() const override { return static_cast<float>(sink_.volume()); }
    QAudio::State state() const override { return sink_.state(); }

private:
    QAudioSink sink_;
};

}  // namespace

SfxAudioSink::~SfxAudioSink() = default;

SfxAudioBackend SfxAudioBackend::Default() {
    // The three lambdas are matched to the struct's members by position, so their order must
    // follow the declaration: makeSink, hasOutput, sleep.
    return SfxAudioBackend{
        [](const QAudioFormat& format) -> std::unique_ptr<SfxAudioSink> { return std::make_unique<QtAudioSink>(format); },
        [] { return !QMediaDevices::audioOutputs().isEmpty(); },
        [](unsigned int milliseconds) { QThread::msleep(milliseconds); },
    };
}

}  // namespace zarn::audio
