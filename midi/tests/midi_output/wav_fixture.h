/*
 * Parses a rendered WAV file into its header fields and 16-bit samples, measures loudness and note
 * onsets in those samples, and feeds events to a synthesizer sink. A test typically sends through
 * Sender, lets the render finish, then passes the path to ReadWav and the result to the measuring
 * functions. These take positions in stereo frames, two interleaved samples each, whatever channel
 * count the header gives. Sender holds a reference to its sink and releases its blocks when
 * destroyed, so the sink must outlive it.
 */
#pragma once
// Reading back what a FluidSynth render wrote, and sending records to a sink
// as the synthesizer does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "midi/Sources/platform/synth_sink.h"

namespace wav_test {

using midi_platform::Block;
using midi_platform::ShortEvent;

// A file too short for a header leaves everything but fileBytes empty or zero, so the tests can
// tell a missing render from a silent one.
struct Wav {
    std::string riff, wave, fmt, data;
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0, riffSize = 0, dataBytes = 0;
    std::vector<std::int16_t> samples;
    std::size_t fileBytes = 0;
};

// Copying with memcpy avoids an unaligned read. The bytes are taken in the machine's own order,
// which matches the file on little-endian hosts. The caller must make sure that four bytes exist
// at the offset.
inline std::uint32_t U32(const std::vector<char>& b, std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
inline std::uint16_t U16(const std::vector<char>& b, std::size_t at) {
    std::uint16_t v;
    std::memcpy(&v, b.data() + at, 2);
    return v;
}

inline Wav ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Wav wav;
    wav.fileBytes = bytes.size();
    // The fixed offsets below fit the plain 44-byte header, where the data chunk directly follows
    // a 16-byte fmt chunk. Chunks are not searched for, so a file with others in between would be
    // misread.
    if (bytes.size() < 44) return wav;
    wav.riff.assign(bytes.data(), 4);
    wav.riffSize = U32(bytes, 4);
    wav.wave.assign(bytes.data() + 8, 4);
    wav.fmt.assign(bytes.data() + 12, 4);
    wav.format = U16(bytes, 20);
    wav.channels = U16(bytes, 22);
    wav.rate = U32(bytes, 24);
    wav.bits = U16(bytes, 34);
    wav.data.assign(bytes.data() + 36, 4);
    wav.dataBytes = U32(bytes, 40);
    // The count comes from the file's real length, not from the size in the header, so a test can
    // compare the two. An odd last byte is dropped: 47 bytes give (47 - 44) / 2 = 1 sample.
    wav.samples.resize((bytes.size() - 44) / 2);
    std::memcpy(wav.samples.data(), bytes.data() + 44, wav.samples.size() * 2);
    return wav;
}

// RMS of the first `frames` stereo frames, 1.0 = full scale.
inline double Rms(const Wav& wav, std::size_t frames) {
    // Limits the range to what the file holds. If it is shorter than asked, the mean covers just
    // the samples present, and an empty file gives 0 instead of a division by zero.
    const std::size_t count = std::min(frames * 2, wav.samples.size());
    double sum = 0;
    for (std::size_t i = 0; i < count; ++i) sum += double(wav.samples[i]) * wav.samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / count) / 32768.0;
}

// Sends records through a sink as the synthesizer does: a prepared block.
class Sender {
public:
    explicit Sender(midi_platform::SynthSink& sink) : sink_(sink) {}
    ~Sender() {
        for (auto& b : blocks_) sink_.Unprepare(b.block);
    }
    int Send(const std::vector<std::uint32_t>& words, std::uint8_t port = 0) {
        std::vector<ShortEvent> records;
        // Plain event words are wrapped in records whose other two fields are zero, then go
        // through the overload below.
        for (auto w : words) records.push_back(ShortEvent{0, 0, w});
        return Send(std::move(records), port);
    }
    int Send(std::vector<ShortEvent> records, std::uint8_t port = 0) {
        // The entry is stored before its block is filled in, because the block points into the
        // entry's own records. Both must stay where they are until the destructor unprepares the
        // block.
        auto& entry = blocks_.emplace_back();
        entry.records = std::move(records);
        entry.block.records = entry.records.data();
        entry.block.count = static_cast<std::uint32_t>(entry.records.size());
        entry.block.port = port;
        EXPECT_EQ(sink_.Prepare(entry.block), 0);
        int done = 0;
        // The callback counts in a local variable, so it must run before Send returns. An accepted
        // block is expected back exactly once, a refused one not at all.
        const int code = sink_.Send(entry.block, [&](const Block&) { ++done; });
        EXPECT_EQ(done, code == 0 ? 1 : 0) << "a block is given back once, at once";
        return code;
    }

private:
    struct Entry {
        std::vector<ShortEvent> records;
        Block block;
    };
    midi_platform::SynthSink& sink_;
    // A deque leaves existing elements in place when it grows at the end, so blocks already
    // prepared keep their addresses. A vector could move them.
    std::deque<Entry> blocks_;
};

// RMS of stereo frames [from, to), 1.0 = full scale.
inline double RmsBetween(const Wav& wav, std::size_t from, std::size_t to) {
    // The end is clamped to the file. A start at or beyond it leaves the loop without a sample,
    // and the result is 0.
    const std::size_t end = std::min(to * 2, wav.samples.size());
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t i = from * 2; i < end; ++i, ++count) sum += double(wav.samples[i]) * wav.samples[i];
    return count == 0 ? 0.0 : std::sqrt(sum / double(count)) / 32768.0;
}

// The first frame at or after `from` where a channel reaches `level` of full
// scale: where a note starts to sound after silence.
inline std::optional<std::size_t> Onset(const Wav& wav, double level = 0.01, std::size_t from = 0) {
    // At the default level the threshold is 0.01 * 32768 = 327.68, so a sample of 328 or -328 is
    // the first to reach it.
    const double threshold = level * 32768.0;
    for (std::size_t i = from * 2; i < wav.samples.size(); ++i) {
        // Halving turns the sample index into a frame: samples 6 and 7 are the two channels of
        // frame 3, and either one may trigger the onset.
        if (std::abs(double(wav.samples[i])) >= threshold) return i / 2;
    }
    return std::nullopt;
}

}  // namespace wav_test
