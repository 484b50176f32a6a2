// The checksum of a large file should run close to the hash's in-memory
// speed while reading in blocks, so memory stays flat whatever the size.
#include <benchmark/benchmark.h>

#include <cryptopp/sha.h>

#include <fstream>
#include <vector>

#include "core/Sources/common/file_io.h"
#include "core/Sources/meta/file_metadata.h"
#include "tests/support/temp_dir.h"

namespace {

// 64u << 20 is 67,108,864 bytes (64 MiB); the payload and the files written from it all have this
// size.
constexpr size_t kFileSize = 64u << 20;

// Filled on the first call and then shared by reference, so the benchmarks work on the same bytes
// and the fill stays outside their timed loops.
const std::vector<uint8_t>& Payload() {
    static const std::vector<uint8_t> bytes = [] {
        std::vector<uint8_t> b(kFileSize);
        // The seed must not be zero: the shifts and XORs below would then yield zero forever.
        // Being fixed, it gives the same bytes on every run.
        uint32_t x = 2463534242u;
        for (auto& byte : b) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            byte = static_cast<uint8_t>(x);
        }
        return b;
    }();
    return bytes;
}

void BM_Sha256InMemory(benchmark::State& state) {
    const auto& bytes = Payload();
    // CalculateDigest writes DIGESTSIZE bytes (32 for SHA-256) through the raw pointer, so the
    // vector must already have that size.
    std::vector<uint8_t> digest(CryptoPP::SHA256::DIGESTSIZE);
    for (auto _ : state) {
        CryptoPP::SHA256 hash;
        hash.CalculateDigest(digest.data(), bytes.data(), bytes.size());
        benchmark::DoNotOptimize(digest.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

void BM_FileChecksum(benchmark::State& state) {
    zarn::test::TempDir dir;
    const auto& bytes = Payload();
    const std::string path = dir.file("payload.bin");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    for (auto _ : state) {
        // Built anew in each iteration, so no state in the object carries over from the previous
        // pass.
        auto metadata = zarn::meta::FileMetadata::CreateWithFileName(path, true);
        benchmark::DoNotOptimize(metadata.Checksum());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

// Whole-file reads feed every loader; they should run at the disk cache's speed.
void BM_ReadBinaryFile(benchmark::State& state) {
    zarn::test::TempDir dir;
    const auto& bytes = Payload();
    const std::string path = dir.file("payload.bin");
    zarn::WriteBinaryFile(bytes, path);
    for (auto _ : state) {
        auto read = zarn::ReadBinaryFile(path);
        benchmark::DoNotOptimize(read.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

}  // namespace

BENCHMARK(BM_ReadBinaryFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256InMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FileChecksum)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
