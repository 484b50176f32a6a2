#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/support/hex_bytes.h"
#include "zarn_osc/Sources/codec/osc_dispatch.h"
#include "zarn_osc/Sources/codec/osc_message.h"
#include "zarn_osc/tests/support/recording_proc_interface.h"

namespace zarn::osc {
namespace {

// Valid datagrams the mutations start from.
const char* const kSeeds[] = {
    "2f 7a 61 72 6e 2f 73 74 6f 70 00 00",
    "2f 7a 61 72 6e 2f 66 61 64 65 74 6f 00 00 00 00 2c 66 69 00 c0 d0 00 00 00 00 00 02",
    ("2f 61 00 00 2c 69 66 73 73 00 00 00 00 00 00 01 40 20 00 00"
     " 77 6f 72 64 00 00 00 00 74 77 6f 20 77 6f 72 64 73 00 00 00"),
    "2f 7a 61 72 6e 2f 73 66 78 2f 33 2f 66 61 64 65 74 6f 00 00 2c 66 66 00 7f c0 00 00 3f 80 00 00",
};

std::string Mutate(std::string bytes, std::mt19937& random) {
    const int edits = std::uniform_int_distribution<int>(1, 4)(random);
    for (int e = 0; e < edits; ++e) {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
            case 0:  // flip a byte
                if (!bytes.empty()) {
                    bytes[random() % bytes.size()] = static_cast<char>(random());
                }
                break;
            case 1:  // cut the tail
                bytes.resize(random() % (bytes.size() + 1));
                break;
            case 2:  // insert a byte, often one that matters to the codec
                bytes.insert(bytes.begin() + static_cast<long>(random() % (bytes.size() + 1)),
                             "\0,ifsb/#"[random() % 8]);
                break;
            default:  // duplicate a slice
                if (!bytes.empty()) {
                    const std::size_t from = random() % bytes.size();
                    bytes += bytes.substr(from, random() % 16);
                }
                break;
        }
    }
    return bytes;
}

// Run with the sanitizers: every mutated datagram either decodes or throws
// std::runtime_error, and dispatching what decodes never throws.
TEST(MutatedDatagrams, DecodeOrThrowRuntimeError) {
    std::mt19937 random(20240611);
    auto log = std::make_shared<test::CallLog>();
    test::RecordingProcInterface commands(log);
    int decoded = 0;
    int refused = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string seed = zarn::test::HexToString(kSeeds[round % std::size(kSeeds)]);
        // A copy of exactly the datagram's size, so the sanitizer sees any read past it.
        const std::string text = Mutate(seed, random);
        const std::vector<char> datagram(text.begin(), text.end());
        try {
            const OscMessage message = ParseOscPacket(datagram.data(), datagram.size());
            ++decoded;
            DispatchOscMessage(message, &commands);
        } catch (const std::runtime_error&) {
            ++refused;
        } catch (...) {
            FAIL() << "round " << round << " threw something else than std::runtime_error";
        }
        log->clear();
    }
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace zarn::osc
