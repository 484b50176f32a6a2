#pragma once
// A stock sound-effect file: a complete Ogg Vorbis stream, decoded to 16-bit
// samples on Qt's global thread pool. isReady() is emitted once, on the pool
// thread, after the samples, format and duration are published.
#include <QAudioFormat>
#include <QByteArray>
#include <QFuture>
#include <QObject>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_file_interface.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxVorbisFile : public QObject, public SfxFileInterface {
    Q_OBJECT
public:
    explicit SfxVorbisFile(std::string path);
    // Waits for a decode still running: it writes into this object.
    ~SfxVorbisFile() override;

    std::pair<const char*, const char*> Read() const override;
    float Duration() const override;
    unsigned int ChannelCount() const override;
    double SampleRate() const override;
    std::string Path() const override;
    int BitsPerSample() const override;

    bool IsReady() const { return ready_.load(std::memory_order_acquire); }
    // Blocks until the decode task has ended, ready or not.
    void waitForDone() const;

signals:
    void isReady();

private:
    void LoadBuffer_();
    void ExtractAudioData_(std::vector<char>& pcm, long& rate, int& channels) const;
    std::vector<unsigned char> Open_() const;

    float duration_ = 0.0f;
    std::string path_;
    QByteArray samples_;
    QAudioFormat format_;
    std::mutex mutex_;
    std::atomic<bool> ready_{false};
    QFuture<void> task_;
};

}  // namespace zarn::audio
