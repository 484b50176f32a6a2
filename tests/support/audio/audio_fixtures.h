#pragma once
// Sound made in code: sine tones, Ogg Vorbis streams and WAV files.
#include <cstdint>
#include <string>
#include <vector>

namespace zarn::test::audio {

// Interleaved 16-bit samples of a sine tone; channel c plays frequency
// hz × (c + 1), so the channels of a stereo tone differ.
std::vector<int16_t> Sine(int channels, int rate, int frames, double hz = 440.0, double amplitude = 0.5);

// A complete Ogg Vorbis stream of the samples (libvorbisenc, VBR quality).
// Streams made with different serial numbers can be chained by appending.
std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality = 0.5f,
                            int serial = 1);

// RIFF WAVE files: 16-bit PCM, or 32-bit IEEE float (each sample / 32768).
std::string EncodeWav16(const std::vector<int16_t>& samples, int channels, int rate);
std::string EncodeWavFloat(const std::vector<int16_t>& samples, int channels, int rate);
// Integer PCM of 8, 16, 24 or 32 bits from full-scale 32-bit samples: each
// keeps its top `bits` bits; 8-bit WAV samples are unsigned (offset 128).
std::string EncodeWavPcm(const std::vector<int32_t>& samples, int channels, int rate, int bits);

// Samples of little-endian 16-bit PCM bytes.
std::vector<int16_t> ToSamples(const std::vector<char>& bytes);
std::vector<int16_t> ToSamples(const char* begin, const char* end);

}  // namespace zarn::test::audio
