#include "tests/support/audio/audio_fixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <stdexcept>

namespace zarn::test::audio {
namespace {

void AppendPage(std::string& out, const ogg_page& page) {
    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
}

template <typename T>
void Put(std::string& out, T value) {
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));  // the test machines are little-endian, as WAV is
    out.append(bytes, sizeof(T));
}

std::string WavHeader(uint16_t format, uint16_t bits, int channels, int rate, uint32_t dataBytes) {
    std::string out = "RIFF";
    Put<uint32_t>(out, 36 + dataBytes);
    out += "WAVEfmt ";
    Put<uint32_t>(out, 16);
    Put<uint16_t>(out, format);
    Put<uint16_t>(out, static_cast<uint16_t>(channels));
    Put<uint32_t>(out, static_cast<uint32_t>(rate));
    Put<uint32_t>(out, static_cast<uint32_t>(rate * channels * bits / 8));
    Put<uint16_t>(out, static_cast<uint16_t>(channels * bits / 8));
    Put<uint16_t>(out, bits);
    out += "data";
    Put<uint32_t>(out, dataBytes);
    return out;
}

}  // namespace

std::vector<int16_t> Sine(int channels, int rate, int frames, double hz, double amplitude) {
    std::vector<int16_t> out;
    out.reserve(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int i = 0; i < frames; ++i) {
        for (int c = 0; c < channels; ++c) {
            const double phase = 2.0 * std::numbers::pi * hz * (c + 1) * i / rate;
            out.push_back(static_cast<int16_t>(std::lround(std::sin(phase) * amplitude * 32767.0)));
        }
    }
    return out;
}

std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate, float quality, int serial) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("vorbis_encode_init_vbr refused the format");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    constexpr size_t kBlock = 1024;
    bool ended = false;
    for (size_t done = 0; !ended;) {
        ended = done == frames;
        const size_t count = std::min(kBlock, frames - done);
        if (count == 0) {
            vorbis_analysis_wrote(&dsp, 0);  // end of stream
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                for (int c = 0; c < channels; ++c) {
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)] / 32768.0f;
                }
            }
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) AppendPage(out, page);
            }
        }
    }

    while (ogg_stream_flush(&stream, &page) != 0) AppendPage(out, page);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

std::string EncodeWav16(const std::vector<int16_t>& samples, int channels, int rate) {
    std::string out = WavHeader(1, 16, channels, rate, static_cast<uint32_t>(samples.size() * 2));
    for (const int16_t sample : samples) Put<int16_t>(out, sample);
    return out;
}

std::string EncodeWavFloat(const std::vector<int16_t>& samples, int channels, int rate) {
    std::string out = WavHeader(3, 32, channels, rate, static_cast<uint32_t>(samples.size() * 4));
    for (const int16_t sample : samples) Put<float>(out, sample / 32768.0f);
    return out;
}

std::string EncodeWavPcm(const std::vector<int32_t>& samples, int channels, int rate, int bits) {
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) throw std::invalid_argument("PCM WAV takes 8, 16, 24 or 32 bits");
    const int bytes = bits / 8;
    std::string out = WavHeader(1, static_cast<uint16_t>(bits), channels, rate, static_cast<uint32_t>(samples.size() * bytes));
    for (const int32_t sample : samples) {
        uint32_t word = static_cast<uint32_t>(sample);
        if (bits == 8) word ^= 0x80000000u;  // signed to offset binary
        for (int b = 4 - bytes; b < 4; ++b) out += static_cast<char>((word >> (8 * b)) & 0xFF);
    }
    return out;
}

std::vector<int16_t> ToSamples(const char* begin, const char* end) {
    std::vector<int16_t> out(static_cast<size_t>(end - begin) / 2);
    if (!out.empty()) std::memcpy(out.data(), begin, out.size() * 2);
    return out;
}

std::vector<int16_t> ToSamples(const std::vector<char>& bytes) { return ToSamples(bytes.data(), bytes.data() + bytes.size()); }

}  // namespace zarn::test::audio
