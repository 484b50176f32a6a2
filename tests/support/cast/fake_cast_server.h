#pragma once
// A fake cast server for tests: one thread, one blocking socket on
// 127.0.0.1 with a port of the system's choosing, one client, and a byte
// script that it runs step by step. It records every byte it receives and
// every way the client departs from the script; every wait is bounded.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zarn::test {

struct CastStep {
    enum class Kind { Expect, Send, SendChunk, SendGenerated, Stall, Close };
    Kind kind;
    std::vector<uint8_t> bytes;             // Expect, Send, SendChunk
    uint64_t count = 0;                     // SendGenerated
    std::chrono::milliseconds duration{0};  // Stall; 0 = until stopped
};

class CastScript {
public:
    // Bytes the client must send next; a difference is recorded as a mismatch.
    CastScript& Expect(std::vector<uint8_t> bytes);
    CastScript& ExpectHex(const std::string& hex);
    CastScript& Send(std::vector<uint8_t> bytes);
    CastScript& SendHex(const std::string& hex);
    CastScript& SendText(const std::string& text);
    // A little-endian u32 length, then the bytes.
    CastScript& SendChunk(std::vector<uint8_t> bytes);
    CastScript& SendChunkText(const std::string& text);
    // count bytes of GeneratedBytes(count).
    CastScript& SendGenerated(uint64_t count);
    CastScript& Stall(std::chrono::milliseconds duration);
    CastScript& StallUntilStopped();
    // Closes the connection at once; later steps are not run.
    CastScript& Close();

    const std::vector<CastStep>& Steps() const { return steps_; }

private:
    std::vector<CastStep> steps_;
};

// A fixed pattern that holds every byte value from 00 to FA (0A among them).
std::vector<uint8_t> GeneratedBytes(uint64_t count);

class FakeCastServer {
public:
    // limit bounds every single wait: the accept, each expected read, a stall
    // until stopped and the final wait for the client to close.
    explicit FakeCastServer(CastScript script, std::chrono::milliseconds limit = std::chrono::seconds(10));
    ~FakeCastServer();
    FakeCastServer(const FakeCastServer&) = delete;
    FakeCastServer& operator=(const FakeCastServer&) = delete;

    uint16_t Port() const { return port_; }

    // Waits until the script has run and, unless it closed first, the client
    // has closed the connection.
    void Wait();
    // Waits, at most `limit`, until the script has reached a stall until
    // stopped, so that everything it sends before is on its way: a test of
    // the client's time-out then times only the client's own wait.
    bool WaitUntilStalled(std::chrono::milliseconds limit = std::chrono::seconds(30));
    // Ends a stall or any other wait at once, then waits for the thread.
    void Stop();

    std::vector<uint8_t> Received() const;
    std::vector<std::string> Mismatches() const;
    // Every step ran without a mismatch.
    bool Completed() const { return completed_; }
    // The client closed its end of the connection.
    bool PeerClosed() const { return peerClosed_; }

private:
    enum class Wake { Ready, TimedOut, Stopped };

    void Run();
    bool RunStep(size_t index, const CastStep& step);
    bool ExpectBytes(size_t index, const std::vector<uint8_t>& expected);
    bool SendAll(size_t index, const std::vector<uint8_t>& bytes);
    void DrainUntilClosed(bool wait);
    Wake WaitReady(int fd, short events, std::chrono::steady_clock::time_point deadline);
    void Mismatch(std::string text);
    void Record(const uint8_t* bytes, size_t count);
    void CloseConnection();

    CastScript script_;
    std::chrono::milliseconds limit_;
    int listenFd_ = -1;
    int connFd_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> completed_{false};
    std::atomic<bool> peerClosed_{false};
    mutable std::mutex mutex_;
    std::vector<uint8_t> received_;
    std::vector<std::string> mismatches_;
    bool stalled_ = false;  // under mutex_
    std::condition_variable stalledChanged_;
    std::thread thread_;
};

}  // namespace zarn::test
