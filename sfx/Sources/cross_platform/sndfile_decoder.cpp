#include "sfx/Sources/cross_platform/sndfile_decoder.h"

#include <sndfile.h>

#include <QFile>

#include <memory>
#include <vector>

namespace zarn::audio {
namespace {

struct CloseSndfile {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, CloseSndfile>;

// The sample format that holds the file's samples without losing precision.
QAudioFormat::SampleFormat PlayableFormat(int sndfileFormat) {
    switch (sndfileFormat & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8: return QAudioFormat::UInt8;
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
        case SF_FORMAT_DWVW_12:
        case SF_FORMAT_DWVW_16:
        case SF_FORMAT_DPCM_8:
        case SF_FORMAT_DPCM_16: return QAudioFormat::Int16;
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_DWVW_24: return QAudioFormat::Int32;
        default: return QAudioFormat::Float;  // floats, doubles and compressed streams
    }
}

// Appends every frame left in the file, read as T, to `out`. The file's own
// frame count is not trusted for the allocation: reading in blocks lets a
// header that claims more than the file holds cost nothing.
template <typename T, typename ReadFrames>
bool ReadAll(SNDFILE* file, int channels, ReadFrames readFrames, std::vector<T>& out) {
    constexpr sf_count_t kBlockFrames = 16384;
    std::vector<T> block(static_cast<size_t>(kBlockFrames) * static_cast<size_t>(channels));
    for (;;) {
        const sf_count_t got = readFrames(file, block.data(), kBlockFrames);
        if (got <= 0) break;
        out.insert(out.end(), block.begin(), block.begin() + got * channels);
    }
    return sf_error(file) == SF_ERR_NO_ERROR;
}

template <typename T>
QByteArray Bytes(const std::vector<T>& samples) {
    return QByteArray(reinterpret_cast<const char*>(samples.data()), static_cast<qsizetype>(samples.size() * sizeof(T)));
}

}  // namespace

std::optional<DecodedAudio> DecodeWithSndfile(const QString& localPath) {
    SF_INFO info{};
    SndfileHandle file(sf_open(QFile::encodeName(localPath).constData(), SFM_READ, &info));
    if (!file || info.channels <= 0 || info.samplerate <= 0) return std::nullopt;

    DecodedAudio decoded;
    decoded.format.setChannelCount(info.channels);
    decoded.format.setSampleRate(info.samplerate);
    const QAudioFormat::SampleFormat format = PlayableFormat(info.format);
    decoded.format.setSampleFormat(format);
    bool complete = false;
    switch (format) {
        case QAudioFormat::UInt8: {
            // libsndfile widens 8-bit samples to the top byte of a short.
            std::vector<short> wide;
            complete = ReadAll(file.get(), info.channels, sf_readf_short, wide);
            decoded.samples.resize(static_cast<qsizetype>(wide.size()));
            for (size_t i = 0; i < wide.size(); ++i) {
                decoded.samples[static_cast<qsizetype>(i)] = static_cast<char>((wide[i] >> 8) + 128);
            }
            decoded.frames = static_cast<qint64>(wide.size()) / info.channels;
            break;
        }
        case QAudioFormat::Int16: {
            std::vector<short> samples;
            complete = ReadAll(file.get(), info.channels, sf_readf_short, samples);
            decoded.samples = Bytes(samples);
            decoded.frames = static_cast<qint64>(samples.size()) / info.channels;
            break;
        }
        case QAudioFormat::Int32: {
            std::vector<int> samples;
            complete = ReadAll(file.get(), info.channels, sf_readf_int, samples);
            decoded.samples = Bytes(samples);
            decoded.frames = static_cast<qint64>(samples.size()) / info.channels;
            break;
        }
        default: {
            std::vector<float> samples;
            complete = ReadAll(file.get(), info.channels, sf_readf_float, samples);
            decoded.samples = Bytes(samples);
            decoded.frames = static_cast<qint64>(samples.size()) / info.channels;
            break;
        }
    }
    if (!complete) return std::nullopt;
    return decoded;
}

}  // namespace zarn::audio
