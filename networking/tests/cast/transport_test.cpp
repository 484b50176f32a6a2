// The blocking transport against a scripted peer: chunk framing, exact reads,
// block-wise bodies with progress, and the failures before and during a
// connection.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <sstream>

#include "networking/Sources/client.h"
#include "networking/tests/cast/cast_test_helpers.h"

namespace zarn::networking::test {
namespace {

using zarn::test::CastScript;
using zarn::test::FakeCastServer;
using zarn::test::GeneratedBytes;
using zarn::test::HexToBytes;

class TestClient : public Client {
public:
    using Client::Client;
    using Client::GetByteChunk_;
    using Client::SendByteChunk_;
};

BinaryVector Vector(const std::vector<uint8_t>& bytes) { return BinaryVector(bytes.data(), bytes.data() + bytes.size()); }

TEST(CastTransport, ChunksAreFramedWithALittleEndianLength) {
    struct Case {
        std::string payload;
        std::string wire;
    };
    const Case cases[] = {
        {"37", "01 00 00 00 37"},
        {"", "00 00 00 00"},
        {"00 0A FF", "03 00 00 00 00 0A FF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wire);
        // The peer echoes the frame, so the same bytes are checked going out and coming back.
        FakeCastServer server(CastScript().ExpectHex(c.wire).SendHex(c.wire));
        TestClient client("127.0.0.1", server.Port(), kTimeoutMs);
        client.Connect();
        client.SendByteChunk_(Vector(HexToBytes(c.payload)));
        EXPECT_EQ(client.GetByteChunk_(1024), HexToBytes(c.payload));
        client.Close();
        ExpectServerSaw(server, c.wire);
    }
}

TEST(CastTransport, ReadOfNothingReturnsAtOnce) {
    FakeCastServer server(CastScript().StallUntilStopped());
    TestClient client("127.0.0.1", server.Port(), kTimeoutMs);
    client.Connect();
    EXPECT_TRUE(client.Read(0).empty());
    server.Stop();
    EXPECT_THAT(server.Mismatches(), ::testing::IsEmpty());
}

TEST(CastTransport, NothingWorksBeforeConnect) {
    const std::vector<std::pair<std::string, std::function<void(TestClient&)>>> operations = {
        {"Send(BinaryVector)", [](TestClient& c) { c.Send(BinaryVector(1, 0x37)); }},
        {"Send(byte)", [](TestClient& c) { c.Send(uint8_t{4}); }},
        {"Read", [](TestClient& c) { c.Read(1); }},
        {"Read(0)", [](TestClient& c) { c.Read(0); }},
        {"SendByteChunk_", [](TestClient& c) { c.SendByteChunk_(BinaryVector(1, 0x37)); }},
        {"GetByteChunk_", [](TestClient& c) { c.GetByteChunk_(1024); }},
        {"RecvIntoFile", [](TestClient& c) {
             std::ostringstream out;
             c.RecvIntoFile(out, 10);
         }},
    };
    for (const auto& [name, operation] : operations) {
        SCOPED_TRACE(name);
        TestClient client("127.0.0.1", 9, kTimeoutMs);
        ExpectThrowWithText<std::runtime_error>([&, &operation = operation] { operation(client); }, "Socket not connected");
        EXPECT_NO_THROW(client.Close());
    }
}

TEST(CastTransport, ConnectToAClosedPortFails) {
    // A port that is bound but not listening refuses connections, and stays
    // ours while the client tries it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length), 0);

    TestClient client("127.0.0.1", ntohs(address.sin_port), kTimeoutMs);
    try {
        client.Connect();
        ADD_FAILURE() << "connected to a port without a listener";
    } catch (const std::runtime_error& e) {
        EXPECT_THAT(e.what(), ::testing::StartsWith("Connection failed: "));
        EXPECT_GT(std::string(e.what()).size(), std::string("Connection failed: ").size());
    }
    ::close(fd);
}

TEST(CastTransport, BodiesArriveInBlocksWithProgress) {
    using Progress = std::vector<std::pair<uint64_t, uint64_t>>;
    struct Case {
        uint64_t count;
        std::vector<std::streamsize> writes;
        Progress progress;
    };
    const Case cases[] = {
        {10000, {4096, 4096, 1808}, {{8192, 10000}, {10000, 10000}}},
        {0, {}, {{0, 0}}},
        {100, {100}, {{100, 100}}},
        {4096, {4096}, {{4096, 4096}}},
        {4097, {4096, 1}, {{4097, 4097}}},
        {20000, {4096, 4096, 4096, 4096, 3616}, {{8192, 20000}, {12288, 20000}, {16384, 20000}, {20000, 20000}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // The trailing byte must stay unread by the body.
        FakeCastServer server(CastScript().SendGenerated(c.count).SendHex("7E"));
        TestClient client("127.0.0.1", server.Port(), kTimeoutMs);
        ProgressRecorder recorder;
        client.RegisterReportProgressCallback(&recorder);
        client.Connect();
        WriteRecorder sink;
        std::ostream out(&sink);
        client.RecvIntoFile(out, c.count);
        EXPECT_EQ(client.Read(1), HexToBytes("7E"));
        client.Close();
        ExpectServerSaw(server, "");

        EXPECT_EQ(sink.writes, c.writes);
        EXPECT_EQ(sink.bytes, GeneratedBytes(c.count));
        EXPECT_EQ(recorder.progress, c.progress);
        EXPECT_THAT(recorder.items, ::testing::Each(std::string()));
        EXPECT_TRUE(recorder.statuses.empty());
    }
}

TEST(CastTransport, ProgressStopsWhenTheCallbackIsUnregistered) {
    FakeCastServer server(CastScript().SendGenerated(10000));
    TestClient client("127.0.0.1", server.Port(), kTimeoutMs);
    ProgressRecorder recorder;
    client.RegisterReportProgressCallback(&recorder);
    client.RegisterReportProgressCallback(nullptr);
    client.Connect();
    std::ostringstream out;
    client.RecvIntoFile(out, 10000);
    client.ReportProgress("status");
    client.Close();
    ExpectServerSaw(server, "");
    EXPECT_TRUE(recorder.progress.empty());
    EXPECT_TRUE(recorder.statuses.empty());
}

TEST(CastTransport, APeerThatGoesQuietTimesOut) {
    struct Case {
        std::string name;
        CastScript script;
        std::function<void(TestClient&, WriteRecorder&)> run;
        std::vector<uint8_t> streamed;  // what reached the stream before the time-out
    };
    const std::vector<Case> cases = {
        {"read", CastScript().SendHex("01 02").StallUntilStopped(),
         [](TestClient& c, WriteRecorder&) { c.Read(3); }, {}},
        {"chunk", CastScript().SendHex("0A 00 00 00 01 02 03").StallUntilStopped(),
         [](TestClient& c, WriteRecorder&) { c.GetByteChunk_(1024); }, {}},
        {"body", CastScript().SendGenerated(6000).StallUntilStopped(),
         [](TestClient& c, WriteRecorder& sink) {
             std::ostream out(&sink);
             c.RecvIntoFile(out, 10000);
         },
         GeneratedBytes(4096)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeCastServer server(c.script);
        TestClient client("127.0.0.1", server.Port(), kShortTimeoutMs);
        client.Connect();
        ASSERT_TRUE(server.WaitUntilStalled());
        WriteRecorder sink;
        ExpectThrowWithText<std::runtime_error>([&] { c.run(client, sink); }, "Read timed out");
        EXPECT_EQ(sink.bytes, c.streamed);
        server.Stop();
        EXPECT_THAT(server.Mismatches(), ::testing::IsEmpty());
    }
}

}  // namespace
}  // namespace zarn::networking::test
