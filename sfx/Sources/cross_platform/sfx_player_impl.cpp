#include "sfx/Sources/cross_platform/sfx_player_impl.h"

#include <QAudioDevice>
#include <QDebug>
#include <QEventLoop>
#include <QMediaDevices>
#include <QMetaObject>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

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

// What the handlers of one playback share: its sink, the fade it watches and
// every fade and stop task it started, which must end before the sink goes.
struct SfxPlayerImpl::Playback {
    std::weak_ptr<SfxAudioSink> sink;
    std::mutex mutex;
    QFuture<void> fade;
    std::vector<QFuture<void>> tasks;
    unsigned int fadeNumber = 0;  // of the newest fade asked for
    bool stopping = false;        // a fade that ends the playback was asked for

    // Replaces the running fade with the one start makes, given its number.
    // One step under the lock, so that of two fades asked for at once the
    // older is always the one cancelled. Once a stop is under way only
    // another stop replaces its fade-out: a level change arriving then must
    // not keep the effect playing.
    void StartFade(bool stopAfterFade, const std::function<QFuture<void>(unsigned int number)>& start) {
        std::lock_guard lock(mutex);
        if (stopping && !stopAfterFade) return;
        stopping = stopAfterFade;
        fade.cancel();
        fade = start(++fadeNumber);
        KeepLocked_(fade);
    }
    bool IsNewestFade(unsigned int number) {
        std::lock_guard lock(mutex);
        return number == fadeNumber;
    }

    void Add(const QFuture<void>& task) {
        std::lock_guard lock(mutex);
        KeepLocked_(task);
    }
    void WithFade(const std::function<void(QFuture<void>&)>& act) {
        std::lock_guard lock(mutex);
        act(fade);
    }

private:
    void KeepLocked_(const QFuture<void>& task) {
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
    auto task = QtConcurrent::run(playbackPool_.get(), [this, startFraction] { StartPlayer(startFraction); });
    std::lock_guard lock(tasksMutex_);
    std::erase_if(playbackTasks_, [](const QFuture<void>& f) { return f.isFinished(); });
    playbackTasks_.push_back(task);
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

void SfxPlayerImpl::StartPlayer(double startFraction) {
    QEventLoop loop;
    std::atomic<bool> ended{false};
    SfxAudioStream stream(record_, reader_);
    stream.open(QIODevice::ReadOnly);

    std::vector<QMetaObject::Connection> connections;
    connections.push_back(
        connect(this, &SfxPlayerImpl::jumpToPosition, &stream, &SfxAudioStream::setPosition, Qt::DirectConnection));
    if (startFraction > kSmallestStart) {
        qInfo() << "Starting from " << startFraction << "%";
        if (startFraction < kLatestStart) stream.setPosition(startFraction);
    }

    std::shared_ptr<SfxAudioSink> sink = backend_.makeSink(ChooseFormat_());
    auto playback = std::make_shared<Playback>();
    playback->sink = sink;
    const std::weak_ptr<SfxAudioSink> weakSink = sink;

    const auto end = [&ended, &loop] {
        ended.store(true);
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    };

    connections.push_back(connect(
        this, &SfxPlayerImpl::fadeRequested, this,
        [this, playback, weakSink](float volume, unsigned int duration, bool stopAfterFade) {
            // Only this playback's own fade gives way to the new one.
            playback->StartFade(stopAfterFade, [=, this](unsigned int number) {
                return QtConcurrent::run(&fadePool_, [=, this](QPromise<void>& promise) {
                    FadeTo_(promise, weakSink, volume, duration, stopAfterFade,
                            [playback, number] { return !playback->IsNewestFade(number); });
                });
            });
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
            playback->Add(QtConcurrent::run(stopPool_.get(), [=, this] { StopTask_(isUrgent, playback); }));
        },
        Qt::DirectConnection));
    connections.push_back(connect(
        this, &SfxPlayerImpl::restartRequested, this,
        [this, weakSink] {
            if (!weakSink.expired()) emit fadeRequested(0.0f, 0, true);
        },
        Qt::DirectConnection));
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
    if (!ended.load()) {
        // The fade-in is asked for first, so that a fade asked for as soon
        // as the sink runs replaces it instead of being replaced by it.
        FadeIn_();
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

void SfxPlayerImpl::FadeIn_() { emit fadeRequested(record_->volume(), record_->fadeIn(), false); }

void SfxPlayerImpl::FadeOut_() { emit fadeRequested(0.0f, record_->fadeOut(), true); }

void SfxPlayerImpl::FadeTo_(QPromise<void>& promise, std::weak_ptr<SfxAudioSink> weakSink, float target,
                            unsigned int durationMs, bool stopAfterFade, const std::function<bool()>& superseded) {
    if (auto sink = weakSink.lock()) {
        promise.setProgressRange(0, 100);
        promise.setProgressValueAndText(0, Volume6(sink->volume()));
        float current = sink->volume();
        if (current == 0.0f) current = kFloorVolume;
        const unsigned int steps = durationMs / kFadeStepMs;
        const float factor = steps ? std::exp(std::log(std::max(target, kFloorVolume) / current) / static_cast<float>(steps)) : 1.0f;
        for (unsigned int i = 0; i < steps; ++i) {
            promise.suspendIfRequested();
            if (promise.isCanceled()) {
                // A newer fade goes on from the volume reached; any other
                // cancellation (an urgent stop) ends the playback.
                if (superseded()) return;
                sink->setVolume(0.0f);
                emit sink->stateChanged(QAudio::StoppedState);
                return;
            }
            float next = factor * current;
            next = target < sink->volume() ? std::max(next, kFloorVolume) : std::min(next, target);
            sink->setVolume(next);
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

void SfxPlayerImpl::StopTask_(bool isUrgent, const std::shared_ptr<Playback>& playback) {
    if (isUrgent) {
        qInfo() << "Urgently cancelling sound effect with path:" << QString::fromStdString(record_->effectPath());
        playback->WithFade([](QFuture<void>& fade) { fade.cancel(); });
        if (auto sink = playback->sink.lock()) {
            sink->setVolume(0.0f);
            emit sink->stateChanged(QAudio::StoppedState);
        }
        return;
    }
    qInfo() << "Cancelling sound effect with path:" << QString::fromStdString(record_->effectPath());
    FadeOut_();
}

}  // namespace zarn::audio
