#include "sfx/Sources/cross_platform/user_audio_file.h"

#include <QAudioBuffer>
#include <QDebug>
#include <QFileInfo>
#include <QMetaObject>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <QUrl>

namespace zarn::audio {
namespace {

// Local files only: a remote URL would make the decoder fetch from the network.
QUrl LocalSource(const QString& text) {
    if (QFileInfo::exists(text)) return QUrl::fromLocalFile(text);
    const QUrl url(text);
    if (url.scheme().compare("file", Qt::CaseInsensitive) == 0) return url.isLocalFile() ? url : QUrl();
    if (url.scheme().isEmpty()) return QUrl::fromLocalFile(text);
    return QUrl();
}

// User files decode on a pool of their own, so a busy global pool (stock
// effects decode there) does not hold them up.
QThreadPool& DecodePool() {
    static QThreadPool pool;
    return pool;
}

int BytesPerSample(QAudioFormat::SampleFormat format) {
    switch (format) {
        case QAudioFormat::UInt8: return 1;
        case QAudioFormat::Int16: return 2;
        case QAudioFormat::Int32:
        case QAudioFormat::Float: return 4;
        default: return 0;
    }
}

}  // namespace

UserAudioFile::UserAudioFile(std::string path) : path_(std::move(path)) {
    connect(&decoder_, &QAudioDecoder::bufferReady, this, &UserAudioFile::onBufferReady_);
    connect(&decoder_, qOverload<QAudioDecoder::Error>(&QAudioDecoder::error), this, &UserAudioFile::onError_);
    connect(&decoder_, &QAudioDecoder::finished, this, &UserAudioFile::onFinished_);
    connect(&sndfile_, &QFutureWatcherBase::finished, this, &UserAudioFile::onSndfileDone_);
    const QString text = QString::fromStdString(path_);
    source_ = LocalSource(text);
    if (source_.isEmpty()) {
        ReportError_("Unsupported audio file location: " + text);
        return;
    }
    sndfile_.setFuture(QtConcurrent::run(&DecodePool(), DecodeWithSndfile, source_.toLocalFile()));
}

UserAudioFile::~UserAudioFile() {
    disconnect(&sndfile_, nullptr, this, nullptr);
    sndfile_.waitForFinished();
    disconnect(&decoder_, nullptr, this, nullptr);
    decoder_.stop();
}

void UserAudioFile::onSndfileDone_() {
    std::optional<DecodedAudio> decoded = sndfile_.result();
    if (!decoded) {
        // Not a file libsndfile reads: the platform decoder may know it.
        if (!decoder_.isSupported()) {
            ReportError_("Error decoding audio file: " + QString::number(static_cast<int>(QAudioDecoder::NotSupportedError)));
            return;
        }
        decoder_.setSource(source_);
        decoder_.start();
        return;
    }
    samples_ = std::move(decoded->samples);
    format_ = decoded->format;
    duration_ = static_cast<float>(static_cast<double>(decoded->frames) / format_.sampleRate());
    Publish_();
}

void UserAudioFile::Publish_() {
    qDebug() << "Duration is: " << duration_ << "inside the UserAudioFile::onFinished_()";
    ready_.store(true, std::memory_order_release);
    emit isReady();
}

void UserAudioFile::ReportError_(const QString& message) {
    QMetaObject::invokeMethod(
        this, [this, message] { emit decodingError(QStringLiteral("warning"), message); }, Qt::QueuedConnection);
}

void UserAudioFile::onBufferReady_() {
    const QAudioBuffer buffer = decoder_.read();
    if (!buffer.isValid()) return;
    samples_.append(buffer.constData<char>(), buffer.byteCount());
    format_ = buffer.format();
}

void UserAudioFile::onError_(QAudioDecoder::Error error) {
    if (failed_) return;
    failed_ = true;
    ReportError_("Error decoding audio file: " + QString::number(static_cast<int>(error)));
}

void UserAudioFile::onFinished_() {
    if (failed_) return;
    if (samples_.isEmpty() && !format_.isValid()) {
        // Finishing without a single buffer is a file the decoder could not
        // read, not a silent effect.
        onError_(QAudioDecoder::FormatError);
        return;
    }
    const qint64 milliseconds = decoder_.duration();
    if (milliseconds >= 0) {
        duration_ = static_cast<float>(milliseconds / 1000.0);
    } else {
        // Whole seconds, as the integer division gives; nothing decoded gives 0.
        const qint64 perSecond = static_cast<qint64>(format_.sampleRate()) *
                                 BytesPerSample(format_.sampleFormat()) * format_.channelCount();
        duration_ = perSecond > 0 ? static_cast<float>(samples_.size() / perSecond) : 0.0f;
    }
    Publish_();
}

std::pair<const char*, const char*> UserAudioFile::Read() const {
    if (!IsReady()) return {nullptr, nullptr};
    return {samples_.constData(), samples_.constData() + samples_.size()};
}

float UserAudioFile::Duration() const { return IsReady() ? duration_ : 0.0f; }
unsigned int UserAudioFile::ChannelCount() const { return IsReady() ? static_cast<unsigned>(format_.channelCount()) : 0; }
double UserAudioFile::SampleRate() const { return IsReady() ? format_.sampleRate() : 0.0; }
std::string UserAudioFile::Path() const { return path_; }

int UserAudioFile::BitsPerSample() const {
    if (!IsReady()) return 0;
    return BytesPerSample(format_.sampleFormat()) * 8;
}

QAudioFormat UserAudioFile::Format() const { return IsReady() ? format_ : QAudioFormat(); }

}  // namespace zarn::audio
