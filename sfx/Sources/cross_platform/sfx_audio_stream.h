#pragma once
// The QIODevice a playback's sink pulls from: the reader's samples served in
// place, repeated as the record says, run block by block through the reverb
// and pan filters. Samples of other formats than 16-bit (user files) are
// converted to 16-bit for the filters and back, so the filters see real
// sample values.
#include <QAudioFormat>
#include <QIODevice>

#include <memory>
#include <mutex>
#include <vector>

#include "sfx/Sources/cross_platform/sfx_audio_filter_interface.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_file_interface.h"
#include "sfx_export.h"

namespace zarn::audio {

class SFX_API SfxAudioStream : public QIODevice {
    Q_OBJECT
public:
    // A null reader: the stream makes (and owns) a stock reader for the
    // record's effect path, which decodes in the background.
    SfxAudioStream(std::shared_ptr<sfx::SfxDto> record, const SfxFileInterface* reader, QObject* parent = nullptr);
    ~SfxAudioStream() override;

    // Only QIODevice::ReadOnly opens.
    bool open(OpenMode mode) override;
    void close() override;
    qint64 bytesAvailable() const override;
    bool canReadLine() const override { return false; }

    void resetStream();
    // 0..1 of all passes; 0 for an endless stream.
    double progress() const;
    // Seconds of all passes; +infinity for an endless stream.
    double duration() const;
    size_t filterCount() const { return filters_.size(); }
    const SfxFileInterface* reader() const { return reader_; }

public slots:
    // Fraction of one pass, clamped to 0..1 and lowered to whole frames.
    void setPosition(double fraction);

signals:
    void progressChanged(double progress);

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }
    void advanceStream(quint64 n);

private:
    qint64 DeliverBlock_(char* target, qint64 maxSize);
    void Filter_(char* block, qint64 frames);
    double ProgressLocked_() const;

    int32_t remainingRepeats_;
    int32_t repeats_;
    const char* position_ = nullptr;
    const char* start_ = nullptr;
    const char* end_ = nullptr;
    std::vector<std::unique_ptr<SfxAudioFilterInterface>> filters_;
    std::shared_ptr<sfx::SfxDto> record_;
    std::unique_ptr<SfxFileInterface> ownedReader_;
    const SfxFileInterface* reader_;
    mutable std::mutex mutex_;
    int32_t bytesPerFrame_ = 4;
    unsigned int channels_ = 0;
    QAudioFormat::SampleFormat sampleFormat_ = QAudioFormat::Int16;
    std::vector<short> scratch_;
};

}  // namespace zarn::audio
