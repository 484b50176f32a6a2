// The fake service itself, spoken to over raw sockets: keep-alive, generated
// bodies and their digests, chunked replies, and the counts of connections and
// requests in flight that the download tests rely on.
#include "tests/support/http/fake_http_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

namespace zarn::test {
namespace {

// A blocking client that sends exact bytes and reads by count. Whatever it has not asked for stays
// in the socket for the next read, which lets a test take several replies from one connection.
class RawClient {
public:
    explicit RawClient(uint16_t port) {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        // With this ten-second limit a silent server makes recv fail, so Read returns short and
        // the test fails instead of hanging.
        const timeval limit{10, 0};
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~RawClient() { ::close(fd_); }

    bool Connected() const { return connected_; }
    void Send(const std::string& bytes) const {
        // MSG_NOSIGNAL turns a send to a closed peer into an error return rather than a SIGPIPE
        // that would end the test program. A failed ASSERT leaves only this method; the calling
        // test goes on.
        ASSERT_EQ(::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    }
    // Reads until `bytes` have arrived or the peer closes.
    std::string Read(size_t bytes) const {
        std::string data;
        char buffer[65536];
        while (data.size() < bytes) {
            // The request is capped at what is still wanted, so bytes of a following reply are not
            // taken.
            const ssize_t n = ::recv(fd_, buffer, std::min(sizeof buffer, bytes - data.size()), 0);
            if (n <= 0) break;
            data.append(buffer, static_cast<size_t>(n));
        }
        return data;
    }
    // Reads one byte at a time to stop exactly after the blank line, leaving the first body byte
    // for the next Read. If the peer closes or the time limit passes, the incomplete head is
    // returned.
    std::string ReadHead() const {
        std::string head;
        while (head.find("\r\n\r\n") == std::string::npos) {
            const std::string one = Read(1);
            if (one.empty()) break;
            head += one;
        }
        return head;
    }

private:
    int fd_ = -1;
    bool connected_ = false;
};

TEST(FakeHttpServer, KeepAliveGeneratedBodyAndRecords) {
    FakeHttpServer server;
    server.Route("GET", "/file", HttpReply::Generated(200, 200000, 7).Header("X-Kind", "song"));
    server.Route("POST", "/echo?page=2", HttpReply::Bytes(201, "page two"));
    RawClient client(server.Port());
    ASSERT_TRUE(client.Connected());

    client.Send("GET /file?x=%20y HTTP/1.1\r\nHost: a\r\nAuthorization: Bearer t\r\n\r\n");
    const std::string head = client.ReadHead();
    EXPECT_NE(head.find("HTTP/1.1 200 OK\r\n"), std::string::npos);
    EXPECT_NE(head.find("X-Kind: song\r\n"), std::string::npos);
    EXPECT_NE(head.find("Content-Length: 200000\r\n"), std::string::npos);
    const std::string body = client.Read(200000);
    EXPECT_EQ(body, GeneratedHttpBody(200000, 7));
    EXPECT_EQ(Sha256Hex(body), GeneratedHttpBodySha256(200000, 7));
    EXPECT_NE(GeneratedHttpBodySha256(200000, 7), GeneratedHttpBodySha256(200000, 8));
    // A part must equal the same slice of the whole body, since the block-wise digest is built
    // from such parts.
    EXPECT_EQ(GeneratedHttpBodyPart(1000, 24, 7), body.substr(1000, 24));

    // The same connection, a chunked request body, and a route with a query.
    client.Send("POST /echo?page=2 HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    EXPECT_NE(client.ReadHead().find("HTTP/1.1 201 Created"), std::string::npos);
    // Reading exactly the 8 bytes of the body also shows that the first reply left nothing behind
    // on the connection.
    EXPECT_EQ(client.Read(8), "page two");

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, "/file?x=%20y");
    EXPECT_EQ(requests[0].path, "/file");
    EXPECT_EQ(requests[0].Header("authorization").value_or(""), "Bearer t");
    // The chunks of 3 and 2 bytes are recorded joined, without their size lines.
    EXPECT_EQ(requests[1].body, "abcde");
    EXPECT_EQ(requests[0].connection, requests[1].connection);
    EXPECT_LE(requests[0].started, requests[0].received);
    EXPECT_LE(requests[0].received, requests[0].finished);
    EXPECT_EQ(server.ConnectionsAccepted(), 1u);
}

TEST(FakeHttpServer, ChunkedAndClosingReplies) {
    FakeHttpServer server;
    server.Route("GET", "/chunked",
                 HttpReply::Bytes(200, "hello world")
                     .WithFraming(HttpReply::Framing::Chunked)
                     .Drip(5, std::chrono::milliseconds(1)));
    server.Route("GET", "/close", HttpReply::Bytes(200, "to the end").WithFraming(HttpReply::Framing::EndByClose));
    {
        RawClient client(server.Port());
        client.Send("GET /chunked HTTP/1.1\r\n\r\n");
        const std::string head = client.ReadHead();
        EXPECT_NE(head.find("Transfer-Encoding: chunked"), std::string::npos);
        // The 11 bytes go out in pieces of 5, 5 and 1, each as its own chunk: 10 + 10 + 6 bytes,
        // and 5 for the closing chunk, make 31.
        EXPECT_EQ(client.Read(31), "5\r\nhello\r\n5\r\n worl\r\n1\r\nd\r\n0\r\n\r\n");
    }
    {
        RawClient client(server.Port());
        client.Send("GET /close HTTP/1.1\r\n\r\n");
        const std::string head = client.ReadHead();
        EXPECT_EQ(head.find("Content-Length"), std::string::npos);
        // Asking for more than the 10 bytes sent makes Read go on until the close.
        EXPECT_EQ(client.Read(1000), "to the end");  // ends because the server closed
    }
}

TEST(FakeHttpServer, OneShotRepliesComeFirstInOrder) {
    FakeHttpServer server;
    server.Route("POST", "/up", HttpReply::Bytes(201, "standing"));
    server.RouteOnce("POST", "/up", HttpReply::Bytes(403, "first"));
    server.RouteOnce("POST", "/up", HttpReply::Bytes(500, "second"));
    RawClient client(server.Port());
    // The one-shot replies are used up in the order they were added, although the standing route
    // was registered before them; after that the standing reply answers every time. The query in
    // the target does not keep "/up" from matching.
    for (const char* expected : {"HTTP/1.1 403", "HTTP/1.1 500", "HTTP/1.1 201", "HTTP/1.1 201"}) {
        client.Send("POST /up?n=1 HTTP/1.1\r\nContent-Length: 0\r\n\r\n");
        const std::string head = client.ReadHead();
        EXPECT_EQ(head.rfind(expected, 0), 0u) << head;
        const auto length = head.find("Content-Length: ");
        ASSERT_NE(length, std::string::npos);
        // Drains the body so that the next ReadHead starts at a status line. 16 is the length of
        // "Content-Length: ", and stoul stops at the line break after the number.
        client.Read(std::stoul(head.substr(length + 16)));
    }
}

TEST(FakeHttpServer, CountsPeakConnectionsAndRequestsInFlight) {
    FakeHttpServer server;
    // Stalling holds all three requests open at once; quick replies could finish one by one and
    // never reach a peak of 3.
    server.Route("GET", "/slow", HttpReply::Bytes(200, "ok").StallBeforeReply());
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&server] {
            RawClient client(server.Port());
            client.Send("GET /slow HTTP/1.1\r\n\r\n");
            client.Read(1);  // until the server stops
        });
    }
    EXPECT_TRUE(server.WaitForRequests(3, std::chrono::seconds(10)));
    // No fourth request is sent, so this has to run out its 50 ms and report false.
    EXPECT_FALSE(server.WaitForRequests(4, std::chrono::milliseconds(50)));
    EXPECT_EQ(server.PeakConnections(), 3u);
    EXPECT_EQ(server.PeakRequestsInFlight(), 3u);
    // Stopping comes before joining because each thread sits in Read until its connection closes;
    // joined first, they would wait for their receive time-out.
    server.Stop();
    for (auto& thread : threads) thread.join();
    // Even requests that were cut off by the stop must have their finish time set.
    for (const auto& request : server.Requests()) EXPECT_NE(request.finished, HttpRequestRecord::TimePoint{});
}

}  // namespace
}  // namespace zarn::test
