// OSC decoding and encoding against liblo on the same messages.
//   ./build/bench/osc_codec_bench
// Rows come in pairs (ours, liblo's); the target is ours at most as slow as
// liblo's, the aim half its time.
#include <benchmark/benchmark.h>

#include <lo/lo.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/Sources/osc_udp_client.h"

namespace {

// "/zarn/song/12/play ," : an argument-less cue with an empty type-tag string.
const std::string kPlay("/zarn/song/12/play\0\0,\0\0\0", 24);
// "/zarn/fadeto ,fi" -6.5 2
const std::string kFadeTo("/zarn/fadeto\0\0\0\0,fi\0\xC0\xD0\0\0\0\0\0\x02", 28);

// The string's size counts its embedded and trailing nulls, so the parser gets the whole padded
// packet. The message is destroyed within the iteration, so its clean-up is timed as liblo's is.
void ParsePacket(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        zarn::osc::OscMessage message = zarn::osc::ParseOscPacket(bytes.data(), bytes.size());
        benchmark::DoNotOptimize(message);
    }
}

void LibloDeserialise(benchmark::State& state, const std::string& bytes) {
    // liblo takes a non-const pointer, hence a mutable copy, made once outside the timing.
    std::vector<char> buffer(bytes.begin(), bytes.end());
    for (auto _ : state) {
        int result = 0;
        lo_message message = lo_message_deserialise(buffer.data(), buffer.size(), &result);
        if (message == nullptr) {
            state.SkipWithError("liblo refused the message");
            break;
        }
        benchmark::DoNotOptimize(message);
        // The caller owns the deserialised message, and freeing it is part of the measured cost.
        lo_message_free(message);
    }
}

// The text becomes a QString before the loop. Each iteration still has to read the address and
// arguments out of the text, whereas the liblo rows start from a ready path and typed values.
void TextToPacket(benchmark::State& state, const char* text) {
    const QString line = QString::fromUtf8(text);
    for (auto _ : state) {
        QByteArray packet = zarn::osc::OscUdpClient::TextToPacket(line);
        benchmark::DoNotOptimize(packet);
    }
}

void LibloSerialisePlay(benchmark::State& state) {
    // Given a buffer, liblo allocates none for the packet, but it must fit: 18 characters of path
    // padded to 20, plus 4 for the empty type tags, make 24 bytes.
    char buffer[64];
    for (auto _ : state) {
        lo_message message = lo_message_new();
        size_t size = sizeof buffer;
        lo_message_serialise(message, "/zarn/song/12/play", buffer, &size);
        benchmark::DoNotOptimize(buffer);
        lo_message_free(message);
    }
}

void LibloSerialiseFadeTo(benchmark::State& state) {
    char buffer[64];
    for (auto _ : state) {
        lo_message message = lo_message_new();
        // The order of the adds sets the type tags to ",fi". The packet takes 16 + 4 + 4 + 4 = 28
        // bytes, matching kFadeTo.
        lo_message_add_float(message, -6.5f);
        lo_message_add_int32(message, 2);
        size_t size = sizeof buffer;
        lo_message_serialise(message, "/zarn/fadeto", buffer, &size);
        benchmark::DoNotOptimize(buffer);
        lo_message_free(message);
    }
}

// Registration order is the order of the rows, so each pair has to stay adjacent.
BENCHMARK_CAPTURE(ParsePacket, play, kPlay);
BENCHMARK_CAPTURE(LibloDeserialise, play, kPlay);
BENCHMARK_CAPTURE(ParsePacket, fadeto, kFadeTo);
BENCHMARK_CAPTURE(LibloDeserialise, fadeto, kFadeTo);
BENCHMARK_CAPTURE(TextToPacket, play, "/zarn/song/12/play");
BENCHMARK(LibloSerialisePlay);
BENCHMARK_CAPTURE(TextToPacket, fadeto, "/zarn/fadeto -6.5 2");
BENCHMARK(LibloSerialiseFadeTo);

}  // namespace

BENCHMARK_MAIN();
