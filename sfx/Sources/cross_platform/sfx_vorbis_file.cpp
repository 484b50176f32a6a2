#include "sfx/Sources/cross_platform/sfx_vorbis_file.h"

#include <QDebug>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <fstream>
#include <iterator>

#include "audio/Sources/ogg_vorbis_decoder.h"
#include "sfx/Sources/cross_platform/sfx_exception.h"

namespace zarn::audio {

SfxVorbisFile::SfxVorbisFile(std::string path) : path_(std::move(path)) { LoadBuffer_(); }

SfxVorbisFile::~SfxVorbisFile() { waitForDone(); }

void SfxVorbisFile::waitForDone() const { QFuture<void>(task_).waitForFinished(); }

void SfxVorbisFile::LoadBuffer_() {
    ready_.store(false);
    task_ = QtConcurrent::run(QThreadPool::globalInstance(), [this] {
        std::lock_guard lock(mutex_);
        try {
            std::vector<char> pcm;
            long rate = 0;
            int channels = 0;
            ExtractAudioData_(pcm, rate, channels);
            samples_.append(pcm.data(), static_cast<qsizetype>(pcm.size()));
            format_.setSampleFormat(QAudioFormat::Int16);
            format_.setChannelCount(channels);
            format_.setChannelConfig(QAudioFormat::ChannelConfigUnknown);
            format_.setSampleRate(static_cast<int>(rate));
            duration_ = static_cast<float>(static_cast<double>(samples_.size()) /
                                           (static_cast<double>(channels) * static_cast<double>(rate) * 2.0));
            ready_.store(true, std::memory_order_release);
        } catch (const std::exception& error) {
            // A reader that fails stays not ready; nobody waits for it.
            qInfo() << "Sound effect not decoded:" << error.what();
            return;
        }
        emit isReady();
    });
}

std::vector<unsigned char> SfxVorbisFile::Open_() const {
    std::ifstream in(path_, std::ios::binary);
    if (!in) throw SfxException("SFX File Failed to Open: " + path_);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void SfxVorbisFile::ExtractAudioData_(std::vector<char>& pcm, long& rate, int& channels) const {
    const std::vector<unsigned char> bytes = Open_();
    zarn_audio::OggVorbisDecoder decoder(bytes.data(), bytes.size());
    pcm = decoder.Decode();
    rate = decoder.SampleRate();
    channels = decoder.ChannelCount();
}

std::pair<const char*, const char*> SfxVorbisFile::Read() const {
    if (!IsReady()) return {nullptr, nullptr};
    return {samples_.constData(), samples_.constData() + samples_.size()};
}

float SfxVorbisFile::Duration() const { return IsReady() ? duration_ : 0.0f; }
unsigned int SfxVorbisFile::ChannelCount() const { return IsReady() ? static_cast<unsigned>(format_.channelCount()) : 0; }
double SfxVorbisFile::SampleRate() const { return IsReady() ? format_.sampleRate() : 0.0; }
std::string SfxVorbisFile::Path() const { return path_; }
int SfxVorbisFile::BitsPerSample() const { return IsReady() ? 16 : 0; }

}  // namespace zarn::audio
