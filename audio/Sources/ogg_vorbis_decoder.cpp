/*
 * Turns an Ogg Vorbis buffer in memory into PCM by giving libvorbisfile read, seek and tell
 * callbacks that move a cursor over the caller's bytes. Decode() opens the stream, holds each
 * later link of a chained stream to the first link's format, rewinds if needed, then reads chunks
 * until the library reports the end. Library errors leave as std::runtime_error through Fail().
 * The rate and channel count are stored only after the last chunk, so they stay 0 when a decode
 * throws.
 */
#include "audio/Sources/ogg_vorbis_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zarn_audio {
namespace {

// The cursor libvorbisfile reads through. position must never pass size, because ReadMemory
// subtracts the two as unsigned values.
struct MemorySource {
    const unsigned char* data;
    uint64_t size;
    uint64_t position;
};

// Follows fread: it hands out whole items only and returns their count, not bytes. With size 4 and
// 10 bytes left, it copies 8 bytes, returns 2 and leaves the last 2 bytes unread.
size_t ReadMemory(void* target, size_t size, size_t count, void* source) {
    auto* memory = static_cast<MemorySource*>(source);
    if (size == 0) return 0;
    const uint64_t left = memory->size - memory->position;
    const uint64_t items = std::min<uint64_t>(count, left / size);
    const uint64_t bytes = items * size;
    // The constructor pairs a null buffer with size 0, so this check also keeps memcpy from being
    // called with a null source.
    if (bytes > 0) std::memcpy(target, memory->data + memory->position, bytes);
    memory->position += bytes;
    return static_cast<size_t>(items);
}

int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* memory = static_cast<MemorySource*>(source);
    int64_t base = 0;
    switch (whence) {
        case SEEK_SET: base = 0; break;
        case SEEK_CUR: base = static_cast<int64_t>(memory->position); break;
        case SEEK_END: base = static_cast<int64_t>(memory->size); break;
        default: return -1;
    }
    // Compares before adding, so a huge offset cannot overflow base + offset. With size 100 and
    // position 30, SEEK_CUR accepts -30 to 70; landing exactly on the end is allowed.
    if (offset < -base || offset > static_cast<int64_t>(memory->size) - base) return -1;
    memory->position = static_cast<uint64_t>(base + offset);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemorySource*>(source)->position);
}

std::string ErrorName(long code) {
    switch (code) {
        case OV_FALSE: return "OV_FALSE";
        case OV_EOF: return "OV_EOF";
        case OV_HOLE: return "OV_HOLE";
        case OV_EREAD: return "OV_EREAD";
        case OV_EFAULT: return "OV_EFAULT";
        case OV_EIMPL: return "OV_EIMPL";
        case OV_EINVAL: return "OV_EINVAL";
        case OV_ENOTVORBIS: return "OV_ENOTVORBIS";
        case OV_EBADHEADER: return "OV_EBADHEADER";
        case OV_EVERSION: return "OV_EVERSION";
        case OV_ENOTAUDIO: return "OV_ENOTAUDIO";
        case OV_EBADPACKET: return "OV_EBADPACKET";
        case OV_EBADLINK: return "OV_EBADLINK";
        case OV_ENOSEEK: return "OV_ENOSEEK";
        default: return "error " + std::to_string(code);
    }
}

[[noreturn]] void Fail(const std::string& what, long code) {
    throw std::runtime_error("Ogg Vorbis " + what + " failed: " + ErrorName(code));
}

// Closes the file on every way out of Decode().
struct OpenFile {
    OggVorbis_File file{};
    bool opened = false;
    ~OpenFile() {
        if (opened) ov_clear(&file);
    }
};

}  // namespace

OggVorbisDecoder::OggVorbisDecoder(const unsigned char* data, uint64_t size) : data_(data), size_(data ? size : 0) {}

std::vector<char> OggVorbisDecoder::Decode() {
    sampleRate_ = 0;
    channelCount_ = 0;
    MemorySource source{data_, size_, 0};
    // The close callback is null because the bytes belong to the caller.
    const ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    OpenFile open;
    // A failed open cleans up after itself.
    if (const int result = ov_open_callbacks(&source, &open.file, nullptr, 0, callbacks); result < 0) Fail("open", result);
    // From here ov_clear must run, also when one of the checks below throws.
    open.opened = true;

    const vorbis_info* first = ov_info(&open.file, 0);
    if (!first || first->channels <= 0 || first->rate <= 0) Fail("open", OV_EBADHEADER);
    const int channels = first->channels;
    const long rate = first->rate;
    const long links = ov_streams(&open.file);
    // One rate and one channel count describe the whole result, so a link that differs cannot
    // simply be appended.
    for (long link = 1; link < links; ++link) {
        const vorbis_info* info = ov_info(&open.file, static_cast<int>(link));
        if (!info || info->channels != channels || info->rate != rate) {
            throw std::runtime_error("Ogg Vorbis chained stream changes sample rate or channel count");
        }
    }

    // On some chained streams libvorbisfile leaves the cursor in a later
    // link after opening; decoding must start at the first sample.
    if (links > 1 && ov_pcm_tell(&open.file) != 0) {
        if (const int result = ov_pcm_seek(&open.file, 0); result < 0) Fail("seek", result);
    }

    std::vector<char> pcm;
    // The total comes from the file, so it is only a size hint bounded by
    // what a buffer of this size can plausibly expand to.
    const ogg_int64_t frames = ov_pcm_total(&open.file, -1);
    if (frames > 0) {
        // Two bytes per sample: 44100 stereo frames make 176400 bytes, reserved only if the input
        // has at least 690 bytes. A larger claim is not an error; the buffer then grows as data
        // arrives.
        const uint64_t bytes = static_cast<uint64_t>(frames) * static_cast<uint64_t>(channels) * 2;
        if (bytes <= size_ * 256) pcm.reserve(static_cast<size_t>(bytes));
    }

    constexpr size_t kChunk = 16384;
    size_t used = 0;
    int section = 0;
    for (;;) {
        // Keeps a full chunk free after used and takes up the whole reserved capacity at once, so
        // most passes skip the resize.
        if (pcm.size() < used + kChunk) pcm.resize(std::max(used + kChunk, pcm.capacity()));
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. A call may return
        // fewer bytes than kChunk, so used advances by got.
        const long got = ov_read(&open.file, pcm.data() + used, static_cast<int>(kChunk), 0, 2, 1, &section);
        if (got == 0) break;
        if (got == OV_HOLE) continue;  // a gap in the data: keep what follows
        if (got < 0) Fail("read", got);
        used += static_cast<size_t>(got);
    }
    // Cuts off the zero-filled tail that was never written.
    pcm.resize(used);
    sampleRate_ = rate;
    channelCount_ = channels;
    return pcm;
}

}  // namespace zarn_audio
