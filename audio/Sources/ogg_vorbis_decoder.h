#pragma once
// Decodes a whole Ogg Vorbis stream held in memory into interleaved 16-bit
// signed little-endian PCM.
#include <cstdint>
#include <vector>

#include "audio_export.h"

namespace zarn_audio {

class AUDIO_API OggVorbisDecoder {
public:
    // The buffer is not copied: it must stay valid until Decode() returns.
    OggVorbisDecoder(const unsigned char* data, uint64_t size);

    // Every sample of the stream; throws std::runtime_error naming the
    // libvorbisfile error, or when a chained stream changes rate or channels.
    std::vector<char> Decode();

    // Known after Decode(); 0 before.
    long SampleRate() const { return sampleRate_; }
    int ChannelCount() const { return channelCount_; }

private:
    const unsigned char* data_;
    uint64_t size_;
    long sampleRate_ = 0;
    int channelCount_ = 0;
};

}  // namespace zarn_audio
