#pragma once
// The narrow part of an audio output that a playback uses, so that tests can
// play through a fake: a sink pulls a QIODevice, has a volume and reports its
// state. SfxAudioBackend makes sinks, tells whether any output exists and
// sleeps between fade steps.
#include <QAudio>
#include <QAudioFormat>
#include <QIODevice>
#include <QObject>

#include <functional>
#include <memory>

#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxAudioSink : public QObject {
    Q_OBJECT
public:
    ~SfxAudioSink() override;
    // Pull mode: the sink reads the device until it returns -1.
    virtual void start(QIODevice* device) = 0;
    virtual void stop() = 0;
    virtual void setVolume(float volume) = 0;
    virtual float volume() const = 0;
    virtual QAudio::State state() const = 0;

signals:
    // Emitted by the sink, and by fades and stops that end a playback.
    void stateChanged(QAudio::State state);
};

struct SFX_API SfxAudioBackend {
    // A sink for the format on the system's default output.
    std::function<std::unique_ptr<SfxAudioSink>(const QAudioFormat&)> makeSink;
    // True when the system has at least one audio output.
    std::function<bool()> hasOutput;
    // Sleeps between the steps of a fade.
    std::function<void(unsigned int milliseconds)> sleep;

    // QAudioSink on the default output, QMediaDevices, QThread::msleep.
    static SfxAudioBackend Default();
};

}  // namespace zarn::audio
