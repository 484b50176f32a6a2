#pragma once
// A fake HTTP/1.1 server for the web client tests: 127.0.0.1 on a port of the
// system's choosing, one thread serving every connection with keep-alive,
// replies chosen by method and path, and faults scripted per route (drip,
// stall, early close, no reply, no Content-Length). It records every request
// as it arrived and the peak number of open connections and of requests in
// flight. Plain POSIX sockets, so it builds with or without Qt.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace zarn::test {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

// The body generated from `seed` is pseudo-random, so a misplaced or repeated
// block shows. The whole body, for small sizes (the server streams it):
std::string GeneratedHttpBody(uint64_t size, uint64_t seed);
// Bytes [from, from + count) of it.
std::string GeneratedHttpBodyPart(uint64_t from, uint64_t count, uint64_t seed);
// Lower-case hex SHA-256 of the generated body, computed block by block.
std::string GeneratedHttpBodySha256(uint64_t size, uint64_t seed);
// Lower-case hex SHA-256 of any bytes.
std::string Sha256Hex(const std::string& bytes);

struct HttpReply {
    enum class Framing {
        ContentLength,  // "Content-Length", the connection stays open
        Chunked,        // "Transfer-Encoding: chunked", the connection stays open
        EndByClose,     // no length at all: the server closes after the body
    };

    // Fixed bytes.
    static HttpReply Bytes(int status, std::string body);
    // `size` bytes of GeneratedHttpBody(size, seed), made while sending.
    static HttpReply Generated(int status, uint64_t size, uint64_t seed);

    HttpReply& Header(std::string name, std::string value);
    HttpReply& WithFraming(Framing value);
    // Waits this long after the request before the reply starts.
    HttpReply& Delay(std::chrono::milliseconds value);
    // Sends the body `bytes` at a time, one portion every `every`.
    HttpReply& Drip(uint64_t bytes, std::chrono::milliseconds every);
    // Sends the head and `bodyBytes` of the body, then nothing more; the
    // connection stays open until the client closes it or the server stops.
    HttpReply& StallAfter(uint64_t bodyBytes);
    // Reads the request, then never answers.
    HttpReply& StallBeforeReply();
    // Sends the head and `bodyBytes` of the body, then closes.
    HttpReply& CloseAfter(uint64_t bodyBytes);
    // Reads the request, then closes without a byte.
    HttpReply& CloseWithoutReply();

    int status = 200;
    HttpHeaders headers;
    Framing framing = Framing::ContentLength;
    std::string body;                       // fixed body
    std::optional<uint64_t> generatedSize;  // generated body instead
    uint64_t seed = 0;
    std::chrono::milliseconds delay{0};
    uint64_t dripBytes = 0;  // 0: as fast as the socket takes it
    std::chrono::milliseconds dripEvery{0};
    std::optional<uint64_t> stallAfter;
    std::optional<uint64_t> closeAfter;
    bool stallBeforeReply = false;
    bool closeWithoutReply = false;

    uint64_t BodySize() const { return generatedSize ? *generatedSize : body.size(); }
};

struct HttpRequestRecord {
    using TimePoint = std::chrono::steady_clock::time_point;

    std::string method;
    // The request target exactly as it arrived: path and query, still encoded.
    std::string target;
    // The target up to "?".
    std::string path;
    std::string version;
    HttpHeaders headers;  // in arrival order, names as sent
    std::string body;     // de-chunked when it came chunked
    // Counts from 0 in order of acceptance; equal numbers share a connection.
    uint64_t connection = 0;
    TimePoint started{};   // first byte of the request line
    TimePoint received{};  // end of the body
    TimePoint finished{};  // reply sent, or connection ended; unset while in flight

    // The first header of that name, compared without letter case.
    std::optional<std::string> Header(const std::string& name) const;
};

class FakeHttpServer {
public:
    FakeHttpServer();
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    uint16_t Port() const { return port_; }
    // "http://127.0.0.1:<port>", no trailing "/".
    std::string Origin() const;

    // `target` is a path ("/api/x/"), matched whatever the query, or a path
    // with a query ("/api/x/?page=2"), matched exactly against the raw target
    // and preferred. A route may be replaced at any time. A request that
    // matches no route gets 404 with the body "no route".
    void Route(const std::string& method, const std::string& target, HttpReply reply);
    // A reply for the next matching request only, matched like Route() and
    // before it; several queue up and are used in the order given.
    void RouteOnce(const std::string& method, const std::string& target, HttpReply reply);

    std::vector<HttpRequestRecord> Requests() const;
    size_t RequestCount() const;
    // Waits up to `limit` until `count` requests have arrived.
    bool WaitForRequests(size_t count, std::chrono::milliseconds limit) const;
    size_t ConnectionsAccepted() const;
    size_t PeakConnections() const;
    size_t PeakRequestsInFlight() const;

    // Ends every connection and the thread; the destructor calls it.
    void Stop();

private:
    struct Connection;

    void Run();
    void Accept();
    bool ReadFrom(Connection& connection);
    void ParseRequests(Connection& connection);
    void StartReply(Connection& connection);
    bool WriteTo(Connection& connection);
    void FinishRequest(Connection& connection);
    void CloseConnection(Connection& connection);
    HttpReply FindReply(const std::string& method, const std::string& target, const std::string& path);

    int listenFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};

    mutable std::mutex mutex_;
    mutable std::condition_variable arrived_;
    std::map<std::pair<std::string, std::string>, HttpReply> routes_;
    std::map<std::pair<std::string, std::string>, std::deque<HttpReply>> onceRoutes_;
    std::vector<HttpRequestRecord> requests_;
    size_t accepted_ = 0;
    size_t openConnections_ = 0;
    size_t peakConnections_ = 0;
    size_t inFlight_ = 0;
    size_t peakInFlight_ = 0;

    std::vector<std::unique_ptr<Connection>> connections_;  // server thread only
    std::thread thread_;
};

}  // namespace zarn::test
