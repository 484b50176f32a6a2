#include "sfx/Sources/cross_platform/sfx_player_impl.h"

#include <QAudioDevice>
#include <QDebug>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "sfx/Sources/cross_platform/sfx_audio_stream.h"
#include "sfx/Sources/cross_platform/sfx_exception.h"
#include "sfx/Sources/cross_platform/user_audio_file.h"

namespace zarn::audio {
namespace {

constexpr double kSmallestStart = 2.220446049250313e-16;
constexpr double kLatestStart = 0.9900000000000002;
constexpr float kFloorVolume = 0.0001f;
constexpr unsigned int kFadeStepMs = 30;

QString Volume6(float volume) { return QString::number(volume, 'g', 6); }

}  // namespace

// What the handlers of one playback share: its sink once it runs, what was
// asked for before that, the fade it watches and every fade and stop task it
// started, which must end before the sink goes.
struct SfxPlayerImpl::Playback {
    std::mutex mutex;
    std::weak_ptr<SfxAudioSink> sink;
    // The sink has its start level: from now on fades run at once.
    bool running = false;
    // An urgent stop came before the playback ran: it never sounds.
    bool cut = false;
    // The newest fade asked for before the playback ran; it takes the place
    // of the record's fade-in.
    std::optional<FadeRequest> waiting;
    QFuture<void> fade;
    std::vector<QFuture<void>> tasks;
    unsigned int fadeNumber = 0;  // of the newest fade started
    bool stopping = false;        // a fade that ends the playback was asked for

    // Once a stop is under way only another stop replaces its fade-out: a
    // level change arriving then must not keep the effect playing.
    bool Accepts(const FadeRequest& request) const { return !stopping || request.stopAfterFade; }
    bool IsNewestFade(unsigned int number) {
        std::lock_guard lock(mutex);
        return number == fadeNumber;
    }

    // One step of fade `number`, written only while it is still the fade
    // that runs: checked and written under the lock that starts a newer
    // fade or an urgent stop, so a step can never land after either began.
    bool WriteStep(unsigned int number, const QPromise<void>& promise, SfxAudioSink& sink, float volume) {
        std::lock_guard lock(mutex);
        if (promise.isCanceled() || number != fadeNumber) return false;
        sink.setVolume(volume);
        return true;
    }

    void Add(const QFuture<void>& task) {
        std::lock_guard lock(mutex);
        KeepLocked(task);
    }
    void WithFade(const std::function<void(QFuture<void>&)>& act) {
        std::lock_guard lock(mutex);
        act(fade);
    }
    void KeepLocked(const QFuture<void>& task) {
        std::erase_if(tasks, [](const QFuture<void>& f) { return f.isFinished(); });
        tasks.push_back(task);
    }
};

SfxPlayerImpl::SfxPlayerImpl(sfx::SfxDto record, std::shared_ptr<QThreadPool> playbackPool,
                             std::shared_ptr<QThreadPool> stopPool, QObject* parent, SfxAudioBackend backend)
    : QObject(parent),
      record_(std::make_shared<sfx::SfxDto>(std::move(record))),
      playbackPool_(std::move(playbackPool)),
      stopPool_(std::move(stopPool)),
      backend_(std::move(backend)) {}

SfxPlayerImpl::~SfxPlayerImpl() {
    closing_.store(true);
    if (!Done()) Stop(true);
    WaitUntilDone();
    std::vector<QFuture<void>> tasks;
    {
        std::lock_guard lock(tasksMutex_);
        tasks.swap(playbackTasks_);
    }
    for (auto& task : tasks) task.waitForFinished();
    fadePool_.waitForDone();
}

void SfxPlayerImpl::SetFile(SfxFileInterface* reader) {
    reader_ = reader;
    duration_ = reader ? reader->Duration() : -1.0f;
    if (reader) SetSfxPath(reader->Path());
}

void SfxPlayerImpl::Play(double startFraction) {
    ++count_;
    auto playback = std::make_shared<Playback>();
    std::vector<QMetaObject::Connection> connections = Connect_(playback);
    auto task = QtConcurrent::run(playbackPool_.get(), [this, playback, connections, startFraction] {
        StartPlayer(playback, connections, startFraction);
    });
    std::lock_guard lock(tasksMutex_);
    std::erase_if(playbackTasks_, [](const QFuture<void>& f) { return f.isFinished(); });
    playbackTasks_.push_back(task);
}

std::vector<QMetaObject::Connection> SfxPlayerImpl::Connect_(const std::shared_ptr<Playback>& playback) {
    // Direct connections: the handlers run on the thread that asks, and
    // each acts on this playback only.
    std::vector<QMetaObject::Connection> connections;
    connections.push_back(connect(
        this, &SfxPlayerImpl::fadeRequested, this,
        [this, playback](float volume, unsigned int duration, bool stopAfterFade) {
            AskFade_(playback, {volume, duration, stopAfterFade});
        },
        Qt::DirectConnection));
    connections.push_back(connect(
        this, &SfxPlayerImpl::fadeSuspensionRequested, this,
        [playback] { playback->WithFade([](QFuture<void>& fade) { fade.suspend(); }); }, Qt::DirectConnection));
    connections.push_back(connect(
        this, &SfxPlayerImpl::fadeResumeRequested, this,
        [playback] { playback->WithFade([](QFuture<void>& fade) { fade.resume(); }); }, Qt::DirectConnection));
    connections.push_back(connect(
        this, &SfxPlayerImpl::fadeCancellationRequested, this,
        [playback] { playback->WithFade([](QFuture<void>& fade) { fade.cancel(); }); }, Qt::DirectConnection));
    connections.push_back(connect(
        this, &SfxPlayerImpl::cancelSfx, this,
        [this, playback](bool isUrgent) {
            {
                // Not running yet: the stop is kept for the playback's start,
                // so that a playback asked to stop never plays on.
                std::lock_guard lock(playback->mutex);
                if (!playback->running) {
                    LogStop_(isUrgent);
                    if (isUrgent) {
                        playback->cut = true;
                    } else {
                        AskFadeLocked_(playback, {0.0f, record_->fadeOut(), true});
                    }
                    return;
                }
            }
            playback->Add(QtConcurrent::run(stopPool_.get(), [=, this] { StopTask_(isUrgent, playback); }));
        },
        Qt::DirectConnection));
    connections.push_back(connect(
        this, &SfxPlayerImpl::restartRequested, this, [this, playback] { AskFade_(playback, {0.0f, 0, true}); },
        Qt::DirectConnection));
    return connections;
}

void SfxPlayerImpl::Stop(bool isUrgent) { emit cancelSfx(isUrgent); }

void SfxPlayerImpl::FadeTo(float volume, unsigned int durationMs) { emit fadeRequested(volume, durationMs, false); }

void SfxPlayerImpl::Restart() { emit restartRequested(); }

void SfxPlayerImpl::SetPosition(double fraction) { emit jumpToPosition(fraction); }

void SfxPlayerImpl::SetOutputDevice(const wchar_t*) {
    // Every sink plays on the default output; this only checks there is one.
    if (!backend_.hasOutput()) throw SfxException("No audio devices found");
}

void SfxPlayerImpl::SetVolume(float volume) { record_->setVolume(volume); }
float SfxPlayerImpl::Volume() { return record_->volume(); }
void SfxPlayerImpl::SetReverb(float reverb) { record_->setReverb(reverb); }
void SfxPlayerImpl::SetPan(float pan) { record_->setPan(pan); }
void SfxPlayerImpl::SetSfxPath(const std::string& path) { record_->setEffectPath(path); }

void SfxPlayerImpl::ReplaceSfxData(const sfx::SfxDto& dto) {
    record_->setName(dto.name());
    record_->setEventId(dto.eventId());
    record_->setVolume(dto.volume());
    record_->setPan(dto.pan());
    record_->setReverb(dto.reverb());
    record_->setEffectPath(dto.effectPath());
    record_->setFadeIn(dto.fadeIn());
    record_->setFadeOut(dto.fadeOut());
    record_->setRepeats(dto.repeats());
    record_->setType(dto.type());
    record_->setOutputPath(dto.outputPath());
    record_->setEffectId(dto.effectId());
    record_->setEffectIdIndex(dto.effectIdIndex());
}

bool SfxPlayerImpl::Done() { return count_.load() == 0; }

void SfxPlayerImpl::WaitUntilDone() {
    std::unique_lock lock(doneMutex_);
    doneChanged_.wait(lock, [this] { return Done(); });
}

bool SfxPlayerImpl::PlaysSameSfx(const sfx::SfxDto& dto) { return *record_ == dto; }

void SfxPlayerImpl::PlaybackEnded_() {
    {
        std::lock_guard lock(doneMutex_);
        --count_;
    }
    doneChanged_.notify_all();
}

QAudioFormat SfxPlayerImpl::ChooseFormat_() const {
    QAudioFormat format;
    if (const auto* user = dynamic_cast<const UserAudioFile*>(reader_)) {
        format = user->Format();
        qInfo() << "Preferred Format: " << QMediaDevices::defaultAudioOutput().preferredFormat();
        qInfo() << "SfxFile Format: " << user->Format();
        qInfo() << "Format: " << format;
    } else if (reader_) {
        format.setSampleFormat(QAudioFormat::Int16);
        format.setChannelCount(static_cast<int>(reader_->ChannelCount()));
        format.setSampleRate(static_cast<int>(reader_->SampleRate()));
    }
    if (!format.isValid()) {
        // Nothing decoded yet: the stream is empty and ends at once, but the
        // sink must still open to report that end.
        format.setSampleFormat(QAudioFormat::Int16);
        format.setChannelCount(2);
        format.setSampleRate(44100);
    }
    return format;
}

void SfxPlayerImpl::StartPlayer(const std::shared_ptr<Playback>& playback,
                                std::vector<QMetaObject::Connection> connections, double startFraction) {
    QEventLoop loop;
    std::atomic<bool> ended{false};
    SfxAudioStream stream(record_, reader_);
    stream.open(QIODevice::ReadOnly);

    connections.push_back(
        connect(this, &SfxPlayerImpl::jumpToPosition, &stream, &SfxAudioStream::setPosition, Qt::DirectConnection));
    if (startFraction > kSmallestStart) {
        qInfo() << "Starting from " << startFraction << "%";
        if (startFraction < kLatestStart) stream.setPosition(startFraction);
    }

    std::shared_ptr<SfxAudioSink> sink = backend_.makeSink(ChooseFormat_());

    const auto end = [&ended, &loop] {
        ended.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };

    connections.push_back(connect(
        &stream, &SfxAudioStream::progressChanged, this, [this, &stream] { emit progress(stream.progress()); },
        Qt::DirectConnection));
    connections.push_back(connect(
        sink.get(), &SfxAudioSink::stateChanged, sink.get(),
        [end](QAudio::State state) {
            if (state != QAudio::ActiveState) end();
        },
        Qt::DirectConnection));

    // A stop from the destructor may have come before the handlers existed.
    if (closing_.load()) end();

    // A fade-in shorter than one fade step would leave the effect silent.
    const unsigned int fadeIn = record_->fadeIn();
    const bool fadesIn = fadeIn >= kFadeStepMs && fadeIn < stream.duration() * 1000.0;
    sink->setVolume(fadesIn ? 0.0f : record_->volume());
    if (!BeginPlayback_(playback, sink)) end();
    if (!ended.load()) {
        sink->start(&stream);
        if (sink->state() == QAudio::StoppedState) end();  // the output refused to open
        loop.exec();
    }

    emit sfxFinished(QString::fromStdString(record_->eventId()));
    sink->stop();
    for (const auto& connection : connections) disconnect(connection);
    // Fades and stops still running hold the sink; end them before it goes.
    for (;;) {
        std::vector<QFuture<void>> pending;
        {
            std::lock_guard lock(playback->mutex);
            pending.swap(playback->tasks);
        }
        if (pending.empty()) break;
        for (auto& task : pending) {
            task.cancel();
            task.waitForFinished();
        }
    }
    stream.close();
    sink.reset();
    PlaybackEnded_();
}

bool SfxPlayerImpl::BeginPlayback_(const std::shared_ptr<Playback>& playback,
                                   const std::shared_ptr<SfxAudioSink>& sink) {
    // One step under the lock: a fade asked for at the same moment either
    // waited and is carried out here, or comes after and replaces this one.
    std::lock_guard lock(playback->mutex);
    playback->sink = sink;
    playback->running = true;
    if (playback->cut) return false;
    const std::optional<FadeRequest> asked = std::exchange(playback->waiting, std::nullopt);
    if (!asked) {
        StartFadeLocked_(playback, {record_->volume(), record_->fadeIn(), false});
    } else if (!asked->stopAfterFade && asked->durationMs < kFadeStepMs) {
        // Too short to step: the playback starts at the level asked for
        // instead of staying at the silent start of a fade-in.
        sink->setVolume(asked->volume);
    } else {
        // From the level the playback starts at.
        StartFadeLocked_(playback, *asked);
    }
    return true;
}

void SfxPlayerImpl::AskFade_(const std::shared_ptr<Playback>& playback, FadeRequest request) {
    std::lock_guard lock(playback->mutex);
    AskFadeLocked_(playback, request);
}

void SfxPlayerImpl::AskFadeLocked_(const std::shared_ptr<Playback>& playback, FadeRequest request) {
    if (playback->cut || !playback->Accepts(request)) return;
    playback->stopping = request.stopAfterFade;
    if (!playback->running) {
        playback->waiting = request;  // the newest replaces an older one
        return;
    }
    StartFadeLocked_(playback, request);
}

void SfxPlayerImpl::StartFadeLocked_(const std::shared_ptr<Playback>& playback, FadeRequest request) {
    // Replacing the running fade under the lock keeps the order: of two
    // fades asked for at once the older is always the one cancelled.
    playback->fade.cancel();
    const unsigned int number = ++playback->fadeNumber;
    const std::weak_ptr<SfxAudioSink> sink = playback->sink;
    playback->fade = QtConcurrent::run(&fadePool_, [this, playback, sink, request, number](QPromise<void>& promise) {
        FadeTo_(promise, sink, request.volume, request.durationMs, request.stopAfterFade, *playback, number);
    });
    playback->KeepLocked(playback->fade);
}

void SfxPlayerImpl::FadeTo_(QPromise<void>& promise, std::weak_ptr<SfxAudioSink> weakSink, float target,
                            unsigned int durationMs, bool stopAfterFade, Playback& playback, unsigned int number) {
    if (auto sink = weakSink.lock()) {
        promise.setProgressRange(0, 100);
        promise.setProgressValueAndText(0, Volume6(sink->volume()));
        float current = sink->volume();
        if (current == 0.0f) current = kFloorVolume;
        const unsigned int steps = durationMs / kFadeStepMs;
        const float factor = steps ? std::exp(std::log(std::max(target, kFloorVolume) / current) / static_cast<float>(steps)) : 1.0f;
        for (unsigned int i = 0; i < steps; ++i) {
            promise.suspendIfRequested();
            float next = factor * current;
            next = target < sink->volume() ? std::max(next, kFloorVolume) : std::min(next, target);
            if (!playback.WriteStep(number, promise, *sink, next)) {
                // A newer fade goes on from the volume reached; any other
                // cancellation (an urgent stop) ends the playback.
                if (!playback.IsNewestFade(number)) return;
                sink->setVolume(0.0f);
                emit sink->stateChanged(QAudio::StoppedState);
                return;
            }
            current = next;
            promise.setProgressValueAndText(static_cast<int>(100 * (i + 1) / steps), Volume6(sink->volume()));
            qDebug() << "Progress: " << 100 * (i + 1) / steps << "%" << "with text: " << Volume6(sink->volume());
            backend_.sleep(kFadeStepMs);
        }
    }
    if (stopAfterFade) {
        if (auto sink = weakSink.lock()) emit sink->stateChanged(QAudio::StoppedState);
        emit sfxFinished(QString::fromStdString(record_->eventId()));
    }
}

void SfxPlayerImpl::LogStop_(bool isUrgent) const {
    qInfo() << (isUrgent ? "Urgently cancelling sound effect with path:" : "Cancelling sound effect with path:")
            << QString::fromStdString(record_->effectPath());
}

void SfxPlayerImpl::StopTask_(bool isUrgent, const std::shared_ptr<Playback>& playback) {
    LogStop_(isUrgent);
    if (isUrgent) {
        std::shared_ptr<SfxAudioSink> sink;
        playback->WithFade([&](QFuture<void>& fade) {
            fade.cancel();
            sink = playback->sink.lock();
        });
        if (sink) {
            sink->setVolume(0.0f);
            emit sink->stateChanged(QAudio::StoppedState);
        }
        return;
    }
    // This playback's own fade-out: a playback started after the stop was
    // asked for is not one it stops.
    AskFade_(playback, {0.0f, record_->fadeOut(), true});
}

}  // namespace zarn::audio
