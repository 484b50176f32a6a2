// SHA-256 of fixed and generated bodies, so tests can check a downloaded file
// without keeping a copy of what the server sent.
#include <cryptopp/sha.h>

#include <algorithm>

#include "tests/support/http/fake_http_server.h"

namespace zarn::test {

namespace {

std::string HexOf(const CryptoPP::byte* digest, size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (size_t i = 0; i < size; ++i) {
        // The high half goes first and zeros are kept, so 0x05 becomes "05" and the text is always
        // twice `size` long.
        text += digits[digest[i] >> 4];
        text += digits[digest[i] & 0x0F];
    }
    return text;
}

}  // namespace

std::string Sha256Hex(const std::string& bytes) {
    CryptoPP::SHA256 hash;
    hash.Update(reinterpret_cast<const CryptoPP::byte*>(bytes.data()), bytes.size());
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.Final(digest);
    return HexOf(digest, sizeof digest);
}

// Hashes the generated body a block at a time, so a large one is never held whole in memory. A
// size of 2.5 MiB takes blocks of 1, 1 and 0.5 MiB; size 0 skips the loop and gives the digest of
// empty input.
std::string GeneratedHttpBodySha256(uint64_t size, uint64_t seed) {
    constexpr uint64_t kBlock = 1024 * 1024;
    CryptoPP::SHA256 hash;
    std::string block;
    for (uint64_t done = 0; done < size;) {
        const uint64_t count = std::min(kBlock, size - done);
        block = GeneratedHttpBodyPart(done, count, seed);
        // Update continues the running hash, so where the blocks are cut does not affect the
        // digest.
        hash.Update(reinterpret_cast<const CryptoPP::byte*>(block.data()), block.size());
        done += count;
    }
    CryptoPP::byte digest[CryptoPP::SHA256::DIGESTSIZE];
    hash.Final(digest);
    return HexOf(digest, sizeof digest);
}

}  // namespace zarn::test
