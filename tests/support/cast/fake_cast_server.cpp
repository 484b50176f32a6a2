#include "tests/support/cast/fake_cast_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "kit/format.h"
#include "tests/support/hex_bytes.h"

namespace zarn::test {

namespace {

using Clock = std::chrono::steady_clock;

std::string Hex(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (const uint8_t b : bytes) {
        static const char digits[] = "0123456789ABCDEF";
        if (!text.empty()) text += ' ';
        text += digits[b >> 4];
        text += digits[b & 0x0F];
    }
    return text;
}

std::vector<uint8_t> ChunkOf(std::vector<uint8_t> bytes) {
    const auto size = static_cast<uint32_t>(bytes.size());
    std::vector<uint8_t> chunk{static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    chunk.insert(chunk.end(), bytes.begin(), bytes.end());
    return chunk;
}

}  // namespace

CastScript& CastScript::Expect(std::vector<uint8_t> bytes) {
    steps_.push_back({CastStep::Kind::Expect, std::move(bytes), 0, {}});
    return *this;
}

CastScript& CastScript::ExpectHex(const std::string& hex) { return Expect(HexToBytes(hex)); }

CastScript& CastScript::Send(std::vector<uint8_t> bytes) {
    steps_.push_back({CastStep::Kind::Send, std::move(bytes), 0, {}});
    return *this;
}

CastScript& CastScript::SendHex(const std::string& hex) { return Send(HexToBytes(hex)); }

CastScript& CastScript::SendText(const std::string& text) { return Send(std::vector<uint8_t>(text.begin(), text.end())); }

CastScript& CastScript::SendChunk(std::vector<uint8_t> bytes) {
    steps_.push_back({CastStep::Kind::SendChunk, std::move(bytes), 0, {}});
    return *this;
}

CastScript& CastScript::SendChunkText(const std::string& text) {
    return SendChunk(std::vector<uint8_t>(text.begin(), text.end()));
}

CastScript& CastScript::SendGenerated(uint64_t count) {
    steps_.push_back({CastStep::Kind::SendGenerated, {}, count, {}});
    return *this;
}

CastScript& CastScript::Stall(std::chrono::milliseconds duration) {
    steps_.push_back({CastStep::Kind::Stall, {}, 0, duration});
    return *this;
}

CastScript& CastScript::StallUntilStopped() { return Stall(std::chrono::milliseconds(0)); }

CastScript& CastScript::Close() {
    steps_.push_back({CastStep::Kind::Close, {}, 0, {}});
    return *this;
}

std::vector<uint8_t> GeneratedBytes(uint64_t count) {
    std::vector<uint8_t> bytes(count);
    for (uint64_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i % 251);
    return bytes;
}

FakeCastServer::FakeCastServer(CastScript script, std::chrono::milliseconds limit)
    : script_(std::move(script)), limit_(limit) {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("fake cast server: pipe failed");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 1) != 0 ||
        ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string why = std::strerror(errno);
        if (listenFd_ >= 0) ::close(listenFd_);
        ::close(wakeRead_);
        ::close(wakeWrite_);
        throw std::runtime_error("fake cast server: cannot listen on 127.0.0.1: " + why);
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { Run(); });
}

FakeCastServer::~FakeCastServer() {
    Stop();
    ::close(listenFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

void FakeCastServer::Wait() {
    if (thread_.joinable()) thread_.join();
}

void FakeCastServer::Stop() {
    const char one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeWrite_, &one, 1);
    Wait();
}

std::vector<uint8_t> FakeCastServer::Received() const {
    std::lock_guard lock(mutex_);
    return received_;
}

std::vector<std::string> FakeCastServer::Mismatches() const {
    std::lock_guard lock(mutex_);
    return mismatches_;
}

void FakeCastServer::Mismatch(std::string text) {
    std::lock_guard lock(mutex_);
    mismatches_.push_back(std::move(text));
}

void FakeCastServer::Record(const uint8_t* bytes, size_t count) {
    std::lock_guard lock(mutex_);
    received_.insert(received_.end(), bytes, bytes + count);
}

FakeCastServer::Wake FakeCastServer::WaitReady(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        pollfd fds[2] = {{wakeRead_, POLLIN, 0}, {fd, events, 0}};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        const int n = ::poll(fds, 2, static_cast<int>(std::max<int64_t>(left, 0)));
        if (n < 0 && errno == EINTR) continue;
        if (fds[0].revents != 0) return Wake::Stopped;
        if (n > 0 && fds[1].revents != 0) return Wake::Ready;
        if (n <= 0 && Clock::now() >= deadline) return Wake::TimedOut;
    }
}

void FakeCastServer::Run() {
    if (WaitReady(listenFd_, POLLIN, Clock::now() + limit_) == Wake::TimedOut) {
        Mismatch("no client connected");
        return;
    }
    // Even when stopped, take a client that already connected, so that what it
    // sent is recorded.
    connFd_ = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connFd_ < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK) Mismatch(std::string("accept failed: ") + std::strerror(errno));
        return;
    }
    const auto& steps = script_.Steps();
    bool ran = true;
    bool closedByScript = false;
    for (size_t i = 0; i < steps.size() && ran; ++i) {
        if (steps[i].kind == CastStep::Kind::Close) {
            closedByScript = true;
            break;
        }
        ran = RunStep(i, steps[i]);
    }
    completed_ = ran && Mismatches().empty();
    DrainUntilClosed(ran && !closedByScript);
    ::close(connFd_);
    connFd_ = -1;
}

bool FakeCastServer::RunStep(size_t index, const CastStep& step) {
    switch (step.kind) {
        case CastStep::Kind::Expect: return ExpectBytes(index, step.bytes);
        case CastStep::Kind::Send: return SendAll(index, step.bytes);
        case CastStep::Kind::SendChunk: return SendAll(index, ChunkOf(step.bytes));
        case CastStep::Kind::SendGenerated: return SendAll(index, GeneratedBytes(step.count));
        case CastStep::Kind::Stall: {
            const bool untilStopped = step.duration.count() == 0;
            if (untilStopped) {
                std::lock_guard lock(mutex_);
                stalled_ = true;
                stalledChanged_.notify_all();
            }
            const auto wake = WaitReady(-1, 0, Clock::now() + (untilStopped ? limit_ : step.duration));
            if (wake == Wake::Stopped) return false;
            if (untilStopped) Mismatch(kit::format("step %zu: stall was never stopped", index));
            return true;
        }
        case CastStep::Kind::Close: return false;
    }
    return false;
}

bool FakeCastServer::ExpectBytes(size_t index, const std::vector<uint8_t>& expected) {
    std::vector<uint8_t> got;
    const auto deadline = Clock::now() + limit_;
    while (got.size() < expected.size()) {
        const auto wake = WaitReady(connFd_, POLLIN, deadline);
        if (wake == Wake::Stopped) return false;
        if (wake == Wake::TimedOut) {
            Mismatch(kit::format("step %zu: expected %s, got only %s", index, Hex(expected).c_str(), Hex(got).c_str()));
            return false;
        }
        uint8_t buffer[4096];
        const size_t want = std::min(sizeof buffer, expected.size() - got.size());
        const ssize_t n = ::recv(connFd_, buffer, want, 0);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n <= 0) {
            peerClosed_ = true;
            Mismatch(kit::format("step %zu: expected %s, the client closed after %s", index, Hex(expected).c_str(),
                                 Hex(got).c_str()));
            return false;
        }
        Record(buffer, static_cast<size_t>(n));
        got.insert(got.end(), buffer, buffer + n);
    }
    if (got != expected) {
        Mismatch(kit::format("step %zu: expected %s, got %s", index, Hex(expected).c_str(), Hex(got).c_str()));
    }
    return true;
}

bool FakeCastServer::SendAll(size_t index, const std::vector<uint8_t>& bytes) {
    size_t sent = 0;
    const auto deadline = Clock::now() + limit_;
    while (sent < bytes.size()) {
        const auto wake = WaitReady(connFd_, POLLOUT, deadline);
        if (wake == Wake::Stopped) return false;
        if (wake == Wake::TimedOut) {
            Mismatch(kit::format("step %zu: the client took only %zu of %zu bytes", index, sent, bytes.size()));
            return false;
        }
        const ssize_t n = ::send(connFd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        if (n < 0) {
            Mismatch(kit::format("step %zu: send failed: %s", index, std::strerror(errno)));
            return false;
        }
        sent += static_cast<size_t>(n);
    }
    return true;
}

void FakeCastServer::DrainUntilClosed(bool wait) {
    const auto deadline = Clock::now() + limit_;
    for (;;) {
        if (wait) {
            const auto wake = WaitReady(connFd_, POLLIN, deadline);
            if (wake == Wake::Stopped) wait = false;
            if (wake == Wake::TimedOut) {
                Mismatch("the client did not close the connection");
                return;
            }
        }
        uint8_t buffer[4096];
        const ssize_t n = ::recv(connFd_, buffer, sizeof buffer, 0);
        if (n > 0) {
            Record(buffer, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno == EAGAIN) {
            if (wait) continue;
            return;
        }
        peerClosed_ = true;  // an orderly close or a reset
        return;
    }
}

bool FakeCastServer::WaitUntilStalled(std::chrono::milliseconds limit) {
    std::unique_lock lock(mutex_);
    return stalledChanged_.wait_for(lock, limit, [this] { return stalled_; });
}

}  // namespace zarn::test
