#pragma once
// An audio file that the user chose. libsndfile decodes it off the caller's
// thread where it can (WAV of every bit depth, AIFF, FLAC, Ogg); QAudioDecoder
// takes what libsndfile cannot read (MP3 and the like). Notifications arrive
// on the thread that made the reader, whose event loop must run. Failures are
// reported by decodingError(priority, message), never thrown out of a slot.
#include <QAudioDecoder>
#include <QAudioFormat>
#include <QByteArray>
#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <optional>
#include <string>

#include "sfx/Sources/cross_platform/sfx_file_interface.h"
#include "sfx/Sources/cross_platform/sndfile_decoder.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API UserAudioFile : public QObject, public SfxFileInterface {
    Q_OBJECT
public:
    // A plain path or a "file:" URL; any other location is refused.
    explicit UserAudioFile(std::string path);
    // Waits for a libsndfile decode still running.
    ~UserAudioFile() override;

    // Empty until decoding has finished: the samples grow (and move) while
    // the decoder runs, so nobody may hold pointers into them before.
    std::pair<const char*, const char*> Read() const override;
    float Duration() const override;
    unsigned int ChannelCount() const override;
    double SampleRate() const override;
    std::string Path() const override;
    int BitsPerSample() const override;

    // The decoder's format; the player opens its sink with it.
    QAudioFormat Format() const;
    bool IsReady() const { return ready_.load(std::memory_order_acquire); }

signals:
    void isReady();
    // "warning" and "Error decoding audio file: N" or
    // "Unsupported audio file location: <path>"; queued, so a listener
    // connected right after construction still hears it.
    void decodingError(QString priority, QString message);

private slots:
    void onBufferReady_();
    void onError_(QAudioDecoder::Error error);
    void onFinished_();
    void onSndfileDone_();

private:
    void ReportError_(const QString& message);
    void Publish_();

    QAudioDecoder decoder_;
    QUrl source_;
    QFutureWatcher<std::optional<DecodedAudio>> sndfile_;
    float duration_ = 0.0f;
    std::string path_;
    QByteArray samples_;
    QAudioFormat format_;
    bool failed_ = false;
    std::atomic<bool> ready_{false};
};

}  // namespace zarn::audio
