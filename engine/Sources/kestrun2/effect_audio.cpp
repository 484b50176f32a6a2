/*
 * Decodes a whole sound file through libsndfile into interleaved stereo floats at the file's own
 * sample rate. Whatever keeps the file from being used is thrown as a runtime_error whose text
 * says why, so a returned object holds at least one frame.
 */
#include "engine/Sources/kestrun2/effect_audio.h"

#include <sndfile.h>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace ke2 {
namespace {

constexpr sf_count_t kChunkFrames = 4096;
constexpr std::uint64_t kLongestSeconds = 3600;

// Owns the libsndfile handle. When opening fails the constructor throws, so the destructor does
// not run and sf_close never gets a null handle.
class SoundFile {
public:
    explicit SoundFile(const std::string& path) : file_(sf_open(path.c_str(), SFM_READ, &info_)) {
        if (file_ == nullptr) throw std::runtime_error(std::string("it does not decode: ") + sf_strerror(nullptr));
    }
    ~SoundFile() { sf_close(file_); }
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;
    const SF_INFO& info() const { return info_; }
    SNDFILE* get() { return file_; }

private:
    // Must stay declared before file_: members are initialized in this order, and sf_open fills
    // info_ while file_ is being initialized.
    SF_INFO info_{};
    SNDFILE* file_;
};

}  // namespace

std::shared_ptr<const EffectAudio> DecodeEffectAudio(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::exists(path, error)) throw std::runtime_error("the file is missing");
    if (!std::filesystem::is_regular_file(path, error)) throw std::runtime_error("it is no regular file");
    SoundFile file(path);
    const SF_INFO& info = file.info();
    if (info.channels < 1 || info.samplerate < 1) throw std::runtime_error("it does not decode: no audio channels");
    const auto channels = static_cast<std::size_t>(info.channels);
    // The limit is in frames: at 44100 Hz it is 158,760,000.
    const std::uint64_t limit = kLongestSeconds * static_cast<std::uint64_t>(info.samplerate);

    auto audio = std::make_shared<EffectAudio>();
    audio->sampleRate = static_cast<std::uint32_t>(info.samplerate);
    std::vector<float> chunk(static_cast<std::size_t>(kChunkFrames) * channels);
    for (;;) {
        const sf_count_t read = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (read <= 0) break;
        for (sf_count_t i = 0; i < read; ++i) {
            const float* frame = &chunk[static_cast<std::size_t>(i) * channels];
            audio->samples.push_back(frame[0]);
            // Mono is doubled to both sides; of more than two channels the first two are kept.
            audio->samples.push_back(channels > 1 ? frame[1] : frame[0]);
        }
        audio->frames += static_cast<std::uint64_t>(read);
        if (audio->frames > limit) throw std::runtime_error("it is longer than an hour");
    }
    // The loop ends alike on the end of the file and on a read error, so the error state tells
    // them apart.
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        throw std::runtime_error(std::string("it does not decode: ") + sf_strerror(file.get()));
    }
    // Compared only when the header gives a plausible length; zero or a count near the type's
    // maximum is not taken as one.
    if (info.frames > 0 && info.frames < SF_COUNT_MAX / 2 && audio->frames < static_cast<std::uint64_t>(info.frames)) {
        throw std::runtime_error("it is cut short: " + std::to_string(audio->frames) + " of " +
                                 std::to_string(info.frames) + " frames read");
    }
    if (audio->frames == 0) throw std::runtime_error("it holds no audio");
    return audio;
}

}  // namespace ke2
