/*
 * Serves the samples of one effect as a read-only device, replaying them for each repeat and
 * applying reverb and pan on the way. open() takes the byte range from the reader; readData() then
 * copies blocks through DeliverBlock_(), which filters the copy and moves the read position on,
 * and returns to the start while repeats remain. mutex_ guards the position and the repeat count,
 * so that jumps and progress queries can be made while reads go on. The stream's own signals are
 * emitted after that lock is released.
 */
#include "sfx/Sources/cross_platform/sfx_audio_stream.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "sfx/Sources/cross_platform/sfx_pan_filter.h"
#include "sfx/Sources/cross_platform/sfx_reverb_filter.h"
#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"
#include "sfx/Sources/cross_platform/user_audio_file.h"

namespace zarn::audio {
namespace {

// Copying the bytes avoids reading a T through a pointer that may not be aligned for it.
template <typename T>
T Load(const char* at) {
    T value;
    std::memcpy(&value, at, sizeof(T));
    return value;
}

template <typename T>
void Store(char* at, T value) {
    std::memcpy(at, &value, sizeof(T));
}

}  // namespace

SfxAudioStream::SfxAudioStream(std::shared_ptr<sfx::SfxDto> record, const SfxFileInterface* reader, QObject* parent)
    : QIODevice(parent),
      remainingRepeats_(record->repeats()),
      repeats_(record->repeats()),
      record_(std::move(record)),
      reader_(reader) {
    // A reader passed in is not owned and must outlive the stream, since the read position points
    // into its data. Without one the stream opens the record's file itself.
    if (!reader_) {
        ownedReader_ = std::make_unique<SfxVorbisFile>(record_->effectPath());
        reader_ = ownedReader_.get();
    }
    // Filters run in the order they are added, reverb before pan. A setting within EPSILON of
    // neutral, 0 for reverb and 0.5 for pan, adds no filter and costs nothing per block.
    if (record_->reverb() > SfxAudioFilterInterface::EPSILON) {
        filters_.push_back(std::make_unique<SfxReverbFilter>(record_));
    }
    if (std::fabs(record_->pan() - 0.5f) > SfxAudioFilterInterface::EPSILON) {
        filters_.push_back(std::make_unique<SfxPanFilter>(record_));
    }
    bytesPerFrame_ = static_cast<int32_t>(reader_->ChannelCount()) * (reader_->BitsPerSample() / 8);
    // Positions and block sizes are rounded with a modulo by this value, so it must not be 0. Two
    // channels of 16 bits also give 4.
    if (bytesPerFrame_ <= 0) bytesPerFrame_ = 4;
}

SfxAudioStream::~SfxAudioStream() = default;

bool SfxAudioStream::open(OpenMode mode) {
    // The mode must be exactly ReadOnly; the Unbuffered flag is added below and is not accepted
    // from the caller.
    if (mode != QIODevice::ReadOnly) return false;
    {
        std::lock_guard lock(mutex_);
        const auto [begin, end] = reader_->Read();
        start_ = begin;
        end_ = end;
        position_ = begin;
        // A stock reader may have finished decoding since construction.
        channels_ = reader_->ChannelCount();
        const int bytesPerSample = reader_->BitsPerSample() / 8;
        if (channels_ > 0 && bytesPerSample > 0) bytesPerFrame_ = static_cast<int32_t>(channels_) * bytesPerSample;
        sampleFormat_ = QAudioFormat::Int16;
        // Data from a reader that is not a UserAudioFile is treated as 16-bit samples.
        if (const auto* user = dynamic_cast<const UserAudioFile*>(reader_)) sampleFormat_ = user->Format().sampleFormat();
    }
    // Unbuffered: a jump or the end of a pass takes effect at the next read.
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void SfxAudioStream::close() {
    // The rewind comes first because seek works only on an open device.
    resetStream();
    QIODevice::close();
}

qint64 SfxAudioStream::bytesAvailable() const {
    qint64 left = 0;
    {
        std::lock_guard lock(mutex_);
        left = end_ - position_;
    }
    const qint64 total = left + QIODevice::bytesAvailable();
    // An exhausted pass reports -1, not 0. Passes still to come are not counted.
    return total > 0 ? total : -1;
}

void SfxAudioStream::resetStream() {
    {
        std::lock_guard lock(mutex_);
        if (!start_) return;
        remainingRepeats_ = record_->repeats();
        position_ = start_;
    }
    if (isOpen()) seek(0);
}

void SfxAudioStream::setPosition(double fraction) {
    std::lock_guard lock(mutex_);
    if (!start_ || !end_ || end_ - start_ < 1) return;
    const int64_t length = end_ - start_;
    // NaN is replaced first, because clamp would let it through and converting it to an integer is
    // undefined.
    const double clamped = std::clamp(std::isnan(fraction) ? 0.0 : fraction, 0.0, 1.0);
    int64_t offset = static_cast<int64_t>(static_cast<double>(length) * clamped);
    // Rounds down to a whole frame so that the channels do not swap. With 1000 bytes, 4 per frame
    // and a fraction of 0.3335, the offset 333 becomes 332.
    offset -= offset % bytesPerFrame_;
    if (offset > length) offset = length - length % bytesPerFrame_;
    position_ = start_ + offset;
}

double SfxAudioStream::ProgressLocked_() const {
    // Endless playback has no total to measure against, so its progress stays at 0.
    if (!start_ || !end_ || end_ <= start_ || repeats_ < 0) return 0.0;
    const double length = static_cast<double>(end_ - start_);
    const double total = (repeats_ + 1.0) * length;
    if (total <= 0) return 0.0;
    // With 3 repeats, 1 of them remaining, and the position halfway through the pass, this gives
    // (2 + 0.5) / 4 = 0.625.
    return ((repeats_ - remainingRepeats_) * length + static_cast<double>(position_ - start_)) / total;
}

double SfxAudioStream::progress() const {
    std::lock_guard lock(mutex_);
    return ProgressLocked_();
}

double SfxAudioStream::duration() const {
    if (repeats_ < 0) return std::numeric_limits<double>::infinity();
    // The first pass is not a repeat: 2 repeats of a 1.5 second effect last 4.5 seconds.
    return (repeats_ + 1.0) * reader_->Duration();
}

void SfxAudioStream::advanceStream(quint64 n) {
    std::lock_guard lock(mutex_);
    position_ += n;
}

qint64 SfxAudioStream::readData(char* data, qint64 maxSize) {
    bool atEnd = false;
    bool passesRemain = false;
    {
        // The flags are copied out so that the signal below is emitted without the lock held.
        std::lock_guard lock(mutex_);
        atEnd = position_ >= end_;
        passesRemain = remainingRepeats_ != 0;
    }
    if (atEnd) {
        if (passesRemain) emit aboutToClose();
        return -1;
    }
    qint64 n = DeliverBlock_(data, maxSize);
    bool wrapped = false;
    {
        std::lock_guard lock(mutex_);
        if (position_ >= end_ && remainingRepeats_ != 0) {
            // A count of -1 means endless repeats and is never counted down.
            if (remainingRepeats_ != -1) --remainingRepeats_;
            position_ = start_;
            wrapped = true;
        }
    }
    // Fills the rest of the request from the start of the next pass, so that a repeat leaves no
    // gap. With 100 bytes left and 400 asked for, a long effect delivers 100 and then 300.
    if (wrapped && maxSize - n > 0) n += DeliverBlock_(data + n, maxSize - n);
    return n;
}

qint64 SfxAudioStream::DeliverBlock_(char* target, qint64 maxSize) {
    qint64 size = 0;
    double progressNow = 0;
    {
        std::lock_guard lock(mutex_);
        size = std::min<qint64>(maxSize, end_ - position_);
        // Whole frames, so that every block starts on channel 0.
        if (size >= bytesPerFrame_) size -= size % bytesPerFrame_;
        if (size <= 0) return 0;
        // The filters work on this copy, so the reader's samples stay unchanged for later passes.
        std::memcpy(target, position_, static_cast<size_t>(size));
        if (!filters_.empty() && channels_ > 0) Filter_(target, size / bytesPerFrame_);
        position_ += size;
        progressNow = ProgressLocked_();
    }
    emit progressChanged(progressNow);
    return size;
}

// Called with mutex_ held, which also protects scratch_. Filters take 16-bit samples only, so
// other formats are converted to scratch_, filtered there and converted back.
void SfxAudioStream::Filter_(char* block, qint64 frames) {
    if (frames <= 0) return;
    if (sampleFormat_ == QAudioFormat::Int16) {
        // The block lies in the sink's buffer, which the sink aligns for its samples.
        for (auto& filter : filters_) filter->apply(reinterpret_cast<short*>(block), frames, channels_);
        return;
    }
    const size_t count = static_cast<size_t>(frames) * channels_;
    scratch_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        switch (sampleFormat_) {
            case QAudioFormat::UInt8:
                // Unsigned 8-bit silence is 128, so 128 becomes 0 and 200 becomes 18432; the way
                // back gives 200 again.
                scratch_[i] = static_cast<short>((static_cast<int>(static_cast<unsigned char>(block[i])) - 128) * 256);
                break;
            case QAudioFormat::Int32: scratch_[i] = static_cast<short>(Load<int32_t>(block + i * 4) >> 16); break;
            case QAudioFormat::Float:
                // Floats beyond full scale are limited before the cast, which could not represent
                // them: 1.5 becomes 32767 and returns as 1.0.
                scratch_[i] = static_cast<short>(std::clamp(Load<float>(block + i * 4) * 32767.0f, -32768.0f, 32767.0f));
                break;
            default: return;  // unknown samples are passed on untouched
        }
    }
    for (auto& filter : filters_) filter->apply(scratch_.data(), frames, channels_);
    for (size_t i = 0; i < count; ++i) {
        switch (sampleFormat_) {
            // The quotient lies between -128 and 127, so adding 128 always fits a byte.
            case QAudioFormat::UInt8: block[i] = static_cast<char>(static_cast<unsigned char>(scratch_[i] / 256 + 128)); break;
            // Only the upper 16 bits survive the round trip; the lower half comes back as zeros.
            case QAudioFormat::Int32: Store<int32_t>(block + i * 4, static_cast<int32_t>(scratch_[i]) * 65536); break;
            case QAudioFormat::Float: Store<float>(block + i * 4, scratch_[i] / 32767.0f); break;
            default: break;
        }
    }
}

}  // namespace zarn::audio
