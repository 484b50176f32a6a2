// A peer's chunk length is checked against its limit before anything is
// allocated or read, so a huge length fails at once instead of waiting for
// bytes that never come.
#include <functional>
#include <sstream>

#include "networking/Sources/zarn_kestrun_cast_client.h"
#include "networking/tests/cast/cast_test_helpers.h"
#include "tests/support/temp_dir.h"

namespace zarn::networking::test {
namespace {

using zarn::test::CastScript;
using zarn::test::FakeCastServer;
using zarn::test::TempDir;

TEST(CastChunkLimits, ALengthBeyondTheLimitFailsAtOnce) {
    struct Case {
        std::string name;
        ChunkLimits limits;
        std::string exchange;  // server bytes after the request, up to the chunk length
        std::string request;
        std::function<void(ZarnKestrunCastClient&, const std::string& folder)> run;
        std::string error;
    };
    const auto smallHeader = [] {
        ChunkLimits limits;
        limits.songHeader = 8;
        return limits;
    }();
    const std::vector<Case> cases = {
        {"song header", {}, "01 FF FF FF FF", "10 04 00 00 00 22 31 32 22",
         [](ZarnKestrunCastClient& c, const std::string& folder) { c.GetKestrunFileByNumber("12", folder); },
         "Chunk of 4294967295 bytes exceeds the limit of 1048576."},
        {"song header, lowered limit", smallHeader, "01 09 00 00 00", "10 04 00 00 00 22 31 32 22",
         [](ZarnKestrunCastClient& c, const std::string& folder) { c.GetKestrunFileByNumber("12", folder); },
         "Chunk of 9 bytes exceeds the limit of 8."},
        {"file information", {}, "01 01 00 00 01", "34",
         [](ZarnKestrunCastClient& c, const std::string&) { c.GetKestrunFileInfo(); },
         "Chunk of 16777217 bytes exceeds the limit of 16777216."},
        {"artwork", {}, "01 01 00 00 10", "12",
         [](ZarnKestrunCastClient& c, const std::string& folder) { c.GetArtwork(folder); },
         "Chunk of 268435457 bytes exceeds the limit of 268435456."},
        {"change log", {}, "01 01 00 00 00 FF FF FF FF", "50",
         [](ZarnKestrunCastClient& c, const std::string&) {
             std::ostringstream out;
             c.GetLatestLog(out);
         },
         "Chunk of 4294967295 bytes exceeds the limit of 268435456."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The peer then goes quiet: waiting for the body would end in "Read timed out".
        FakeCastServer server(CastScript().ExpectHex(c.request).SendHex(c.exchange).StallUntilStopped());
        ZarnKestrunCastClient client("127.0.0.1", server.Port(), kTimeoutMs, c.limits);
        TempDir dir;
        client.Connect();
        ExpectThrowWithText<std::runtime_error>([&] { c.run(client, dir.file("out")); }, c.error);
        EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
        server.Stop();
        EXPECT_EQ(server.Received(), zarn::test::HexToBytes(c.request));
    }
}

}  // namespace
}  // namespace zarn::networking::test
