// Sound-effect audio hot paths. Targets: pan and reverb together under 100 ns
// per stereo frame (16 stereo 48 kHz effects then need under 8% of a core);
// OggVorbisDecoder within 10% of a bare ov_read loop over the same buffer.
#include <benchmark/benchmark.h>

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sources/ogg_vorbis_decoder.h"
#include "sfx/Sources/cross_platform/sfx_dto.h"
#include "sfx/Sources/cross_platform/sfx_pan_filter.h"
#include "sfx/Sources/cross_platform/sfx_reverb_filter.h"
#include "tests/support/audio/audio_fixtures.h"

namespace {

namespace fx = zarn::test::audio;
using zarn::audio::sfx::SfxDto;

constexpr int kFrames = 4096;  // a typical pull-mode block

// One record carries both settings, so a filter run alone and the pair run together work with the
// same values.
std::shared_ptr<SfxDto> Record() { return std::make_shared<SfxDto>(SfxDto::builder().pan(0.3f).reverb(0.6f).build()); }

// The filter is built once outside the loop, so only the refill of the block and apply are timed.
template <typename Filter>
void RunFilter(benchmark::State& state) {
    Filter filter(Record());
    const auto source = fx::Sine(2, 48000, kFrames);
    std::vector<short> block(source.begin(), source.end());
    for (auto _ : state) {
        // apply works in place, so the block is refilled each pass; otherwise a pass would filter
        // the output of the one before. The 2 is the size of a 16-bit sample in bytes.
        std::memcpy(block.data(), source.data(), block.size() * 2);
        filter.apply(block.data(), kFrames, 2);
        benchmark::DoNotOptimize(block.data());
    }
    // At 100 ns per frame this reads 10 million items per second.
    state.SetItemsProcessed(state.iterations() * kFrames);  // items = stereo frames
}

void BM_PanFilter(benchmark::State& state) { RunFilter<zarn::audio::SfxPanFilter>(state); }
void BM_ReverbFilter(benchmark::State& state) { RunFilter<zarn::audio::SfxReverbFilter>(state); }

// Both filters work on the same block, so pan processes what reverb has written.
void BM_PanAndReverb(benchmark::State& state) {
    zarn::audio::SfxReverbFilter reverb(Record());
    zarn::audio::SfxPanFilter pan(Record());
    const auto source = fx::Sine(2, 48000, kFrames);
    std::vector<short> block(source.begin(), source.end());
    for (auto _ : state) {
        std::memcpy(block.data(), source.data(), block.size() * 2);
        reverb.apply(block.data(), kFrames, 2);
        pan.apply(block.data(), kFrames, 2);
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames);
}

// Encoded on the first call and then shared, so both decoding cases read the same five seconds of
// stereo. Each calls it before its loop, which keeps the encoding out of the time.
const std::string& Stream() {
    static const std::string ogg = fx::EncodeOggVorbis(fx::Sine(2, 44100, 44100 * 5), 2, 44100);
    return ogg;
}

void BM_OggVorbisDecoder(benchmark::State& state) {
    const std::string& ogg = Stream();
    for (auto _ : state) {
        zarn_audio::OggVorbisDecoder decoder(reinterpret_cast<const unsigned char*>(ogg.data()), ogg.size());
        auto pcm = decoder.Decode();
        benchmark::DoNotOptimize(pcm.data());
    }
    // Counts compressed bytes, as BM_BareOvRead does, so the two rates compare directly.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ogg.size()));
}

// The floor: ov_open_callbacks and ov_read into one growing buffer.
struct Memory {
    // Not owned: the string must outlive every callback that reads through it.
    const std::string* bytes;
    size_t position;
};

// Follows fread: copies at most what is left and returns whole items, so with 100 bytes left a
// request for 1 * 8,500 returns 100, and the next returns 0, the end of the data. The subtraction
// cannot wrap because Seek keeps position within the string.
size_t Read(void* target, size_t size, size_t count, void* source) {
    auto* m = static_cast<Memory*>(source);
    const size_t bytes = std::min(size * count, m->bytes->size() - m->position);
    std::memcpy(target, m->bytes->data() + m->position, bytes);
    m->position += bytes;
    return size ? bytes / size : 0;
}

// Follows fseek: a target outside the data returns -1 and leaves position unchanged. The end
// itself is allowed, since vorbisfile seeks there and asks Tell for the length.
int Seek(void* source, ogg_int64_t offset, int whence) {
    auto* m = static_cast<Memory*>(source);
    const auto base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(m->position)
                                                                  : static_cast<ogg_int64_t>(m->bytes->size());
    if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(m->bytes->size())) return -1;
    m->position = static_cast<size_t>(base + offset);
    return 0;
}

long Tell(void* source) { return static_cast<long>(static_cast<Memory*>(source)->position); }

void BM_BareOvRead(benchmark::State& state) {
    const std::string& ogg = Stream();
    for (auto _ : state) {
        Memory memory{&ogg, 0};
        OggVorbis_File file;
        // Opened in every pass, as the decoder is constructed in every pass above. There is no
        // close callback because the bytes belong to Stream().
        ov_open_callbacks(&memory, &file, nullptr, 0, ov_callbacks{Read, Seek, nullptr, Tell});
        std::vector<char> pcm;
        char chunk[16384];
        int section = 0;
        // ov_read returns the bytes it wrote, 0 at the end and a negative value on an error, so
        // the loop stops on either of the last two. Its 0, 2, 1 ask for little-endian, 16-bit,
        // signed samples.
        long got = 0;
        while ((got = ov_read(&file, chunk, sizeof chunk, 0, 2, 1, &section)) > 0) pcm.insert(pcm.end(), chunk, chunk + got);
        ov_clear(&file);
        benchmark::DoNotOptimize(pcm.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(ogg.size()));
}

BENCHMARK(BM_PanFilter);
BENCHMARK(BM_ReverbFilter);
BENCHMARK(BM_PanAndReverb);
BENCHMARK(BM_OggVorbisDecoder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareOvRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
