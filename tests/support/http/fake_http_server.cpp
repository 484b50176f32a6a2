/*
 * Serves scripted HTTP replies to tests from one thread that polls a wake pipe, the listening
 * socket and the open connections. A connection is read until a whole request is buffered, then
 * waits out any delay, sends its reply in portions and returns to reading, unless the script
 * stalls or closes it. Test threads add routes and read records and counters under mutex_, while
 * the connection list belongs to the server thread. Sockets are non-blocking, so a step that
 * cannot go on returns to the poll loop and resumes from the state kept in the connection.
 */
#include "tests/support/http/fake_http_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "kit/format.h"
#include "kit/strings.h"

namespace zarn::test {

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxHeadBytes = 64 * 1024;
// Bounds a declared or chunked body, and together with kMaxHeadBytes the input buffered for one
// connection.
constexpr uint64_t kMaxBodyBytes = 256ull * 1024 * 1024;
// The largest body portion queued at once when no drip is set, so a large generated body is not
// held in memory whole.
constexpr uint64_t kBlockBytes = 64 * 1024;

// A request the server cannot read; the connection is answered 400 and closed.
struct BadRequest : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Scrambles a word number so that neighbouring words look unrelated. The unsigned arithmetic is
// meant to wrap.
uint64_t SplitMix64(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// Appends bytes [from, from + count) of the generated body.
void AppendGenerated(std::string& out, uint64_t seed, uint64_t from, uint64_t count) {
    // Each byte depends only on the seed and its own index, so any split into blocks yields the
    // same body. Index 13 lies in word 1 and is taken by a shift of 5 * 8 = 40 bits.
    const size_t start = out.size();
    out.resize(start + count);
    uint64_t word = 0;
    // No index divided by 8 can reach this value, so the first pass always computes its word.
    uint64_t wordIndex = UINT64_MAX;
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t index = from + i;
        if (index / 8 != wordIndex) {
            wordIndex = index / 8;
            word = SplitMix64(seed * 0x100000001B3ull ^ wordIndex);
        }
        out[start + i] = static_cast<char>(word >> ((index % 8) * 8));
    }
}

std::string ReasonPhrase(int status) {
    switch (status) {
        case 200: return "OK";
        case 201: return "Created";
        case 204: return "No Content";
        case 302: return "Found";
        case 400: return "Bad Request";
        case 401: return "Unauthorized";
        case 403: return "Forbidden";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        // Covers codes not listed, such as the 431 for an oversized head. Clients are expected to
        // go by the number, not the phrase.
        default: return "Status";
    }
}

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool EqualNoCase(const std::string& a, const std::string& b) { return kit::to_lower(a) == kit::to_lower(b); }

// Reads a chunked body starting at `at`; the offset after it, or nothing
// while it is incomplete.
std::optional<size_t> ReadChunked(const std::string& in, size_t at, std::string& body) {
    // An incomplete body is decoded again from its start on the next call, so nothing is carried
    // over. For "5", CRLF, "hello", CRLF, "0", CRLF, CRLF, the data starts at 3, the next size
    // line at 10, and the result is 15.
    body.clear();
    for (;;) {
        const auto lineEnd = in.find("\r\n", at);
        if (lineEnd == std::string::npos) return std::nullopt;
        // A chunk extension after ";" is dropped: "1A;x=y" is read as "1A", which is 26 bytes.
        const std::string sizeText =
            Trim(in.substr(at, in.find(';', at) < lineEnd ? in.find(';', at) - at : lineEnd - at));
        size_t used = 0;
        uint64_t size = 0;
        try {
            size = std::stoull(sizeText, &used, 16);
        } catch (const std::exception&) {
            throw BadRequest("bad chunk size");
        }
        // A partly parsed size such as "12zz" is refused. The limit is written as a subtraction
        // because the body never exceeds the maximum, so neither it nor the offset sums below can
        // wrap.
        if (used != sizeText.size() || size > kMaxBodyBytes - body.size()) throw BadRequest("bad chunk size");
        at = lineEnd + 2;
        if (size == 0) {
            // Trailer lines up to an empty line.
            for (;;) {
                const auto end = in.find("\r\n", at);
                if (end == std::string::npos) return std::nullopt;
                if (end == at) return end + 2;
                at = end + 2;
            }
        }
        // Waits for the data and its closing CRLF together, so the comparison below has both bytes
        // to look at.
        if (in.size() < at + size + 2) return std::nullopt;
        body.append(in, at, size);
        if (in.compare(at + size, 2, "\r\n") != 0) throw BadRequest("chunk without CRLF");
        at += size + 2;
    }
}

}  // namespace

std::string GeneratedHttpBodyPart(uint64_t from, uint64_t count, uint64_t seed) {
    std::string part;
    AppendGenerated(part, seed, from, count);
    return part;
}

std::string GeneratedHttpBody(uint64_t size, uint64_t seed) {
    std::string body;
    AppendGenerated(body, seed, 0, size);
    return body;
}

HttpReply HttpReply::Bytes(int status, std::string body) {
    HttpReply reply;
    reply.status = status;
    reply.body = std::move(body);
    return reply;
}

HttpReply HttpReply::Generated(int status, uint64_t size, uint64_t seed) {
    HttpReply reply;
    reply.status = status;
    // Having a value here, even 0, is what makes WriteTo() generate the body instead of copying
    // the fixed one.
    reply.generatedSize = size;
    reply.seed = seed;
    return reply;
}

// Returns the reply itself, as the other setters do, so that a script can be chained in one
// expression.
HttpReply& HttpReply::Header(std::string name, std::string value) {
    headers.emplace_back(std::move(name), std::move(value));
    return *this;
}

HttpReply& HttpReply::WithFraming(Framing value) {
    framing = value;
    return *this;
}

HttpReply& HttpReply::Delay(std::chrono::milliseconds value) {
    delay = value;
    return *this;
}

HttpReply& HttpReply::Drip(uint64_t bytes, std::chrono::milliseconds every) {
    dripBytes = bytes;
    dripEvery = every;
    return *this;
}

HttpReply& HttpReply::StallAfter(uint64_t bodyBytes) {
    // Takes effect only below the body size; with a larger or equal value the reply completes
    // normally.
    stallAfter = bodyBytes;
    return *this;
}

HttpReply& HttpReply::StallBeforeReply() {
    stallBeforeReply = true;
    return *this;
}

HttpReply& HttpReply::CloseAfter(uint64_t bodyBytes) {
    // With a value at or above the body size the whole reply is sent and the connection is closed
    // after it.
    closeAfter = bodyBytes;
    return *this;
}

HttpReply& HttpReply::CloseWithoutReply() {
    closeWithoutReply = true;
    return *this;
}

std::optional<std::string> HttpRequestRecord::Header(const std::string& name) const {
    for (const auto& [key, value] : headers) {
        if (EqualNoCase(key, name)) return value;
    }
    return std::nullopt;
}

struct FakeHttpServer::Connection {
    // Delaying and a drained Sending wait for wakeAt. Stalled sends nothing more, but the socket
    // is still polled for reading, so the client's close is noticed.
    enum class State { Reading, Delaying, Sending, Stalled };

    int fd = -1;
    uint64_t id = 0;
    std::string in;
    State state = State::Reading;
    // An index rather than a pointer, because requests_ may reallocate as it grows. It is empty
    // for replies to requests that were not recorded.
    std::optional<size_t> record;  // the request in flight
    bool closeWhenDone = false;    // the client asked for it

    HttpReply reply;
    std::string out;
    size_t outPos = 0;
    uint64_t bodyQueued = 0;
    bool endQueued = false;              // the whole reply is in `out`
    Clock::time_point wakeAt{};          // end of a delay, next drip portion
    Clock::time_point requestStarted{};  // first byte of the request being read

    bool Drained() const { return outPos >= out.size(); }
};

FakeHttpServer::FakeHttpServer() {
    int wake[2];
    if (::pipe2(wake, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("fake HTTP server: pipe failed");
    wakeRead_ = wake[0];
    wakeWrite_ = wake[1];

    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname() below reports which one.
    address.sin_port = 0;
    socklen_t length = sizeof address;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listenFd_, 64) != 0 || ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        // Taken before the close() calls, which may overwrite errno.
        const std::string why = std::strerror(errno);
        if (listenFd_ >= 0) ::close(listenFd_);
        ::close(wakeRead_);
        ::close(wakeWrite_);
        throw std::runtime_error("fake HTTP server: cannot listen on 127.0.0.1: " + why);
    }
    port_ = ntohs(address.sin_port);
    // Started last, since Run() uses the descriptors set above.
    thread_ = std::thread([this] { Run(); });
}

FakeHttpServer::~FakeHttpServer() {
    // The thread must have ended before the descriptors it polls are closed.
    Stop();
    ::close(listenFd_);
    ::close(wakeRead_);
    ::close(wakeWrite_);
}

std::string FakeHttpServer::Origin() const { return kit::format("http://127.0.0.1:%u", unsigned{port_}); }

void FakeHttpServer::Route(const std::string& method, const std::string& target, HttpReply reply) {
    std::lock_guard lock(mutex_);
    // A reply already chosen for a request is a separate copy in its connection, so replacing the
    // route does not alter it.
    routes_.insert_or_assign({method, target}, std::move(reply));
}

void FakeHttpServer::RouteOnce(const std::string& method, const std::string& target, HttpReply reply) {
    std::lock_guard lock(mutex_);
    onceRoutes_[{method, target}].push_back(std::move(reply));
}

std::vector<HttpRequestRecord> FakeHttpServer::Requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

size_t FakeHttpServer::RequestCount() const {
    std::lock_guard lock(mutex_);
    return requests_.size();
}

bool FakeHttpServer::WaitForRequests(size_t count, std::chrono::milliseconds limit) const {
    std::unique_lock lock(mutex_);
    // Counts requests since the server started, not since this call, so it returns at once if
    // enough are already recorded. The result is false when the limit passes first.
    return arrived_.wait_for(lock, limit, [&] { return requests_.size() >= count; });
}

size_t FakeHttpServer::ConnectionsAccepted() const {
    std::lock_guard lock(mutex_);
    return accepted_;
}

size_t FakeHttpServer::PeakConnections() const {
    std::lock_guard lock(mutex_);
    return peakConnections_;
}

size_t FakeHttpServer::PeakRequestsInFlight() const {
    std::lock_guard lock(mutex_);
    return peakInFlight_;
}

void FakeHttpServer::Stop() {
    // The flag is set before the wake-up byte, so the loop sees it when poll() returns. A second
    // call finds the thread already joined and does no harm.
    stopping_ = true;
    const char one = 1;
    [[maybe_unused]] const auto ignored = ::write(wakeWrite_, &one, 1);
    if (thread_.joinable()) thread_.join();
}

HttpReply FakeHttpServer::FindReply(const std::string& method, const std::string& target,
                                    const std::string& path) {
    std::lock_guard lock(mutex_);
    // One-time replies win over lasting routes, and within each kind the full target wins over the
    // path. For "/a?x=1" a one-time reply for "/a" is therefore used before a lasting route for
    // "/a?x=1".
    for (const auto& key : {std::make_pair(method, target), std::make_pair(method, path)}) {
        const auto once = onceRoutes_.find(key);
        if (once == onceRoutes_.end() || once->second.empty()) continue;
        HttpReply reply = std::move(once->second.front());
        once->second.pop_front();
        return reply;
    }
    if (const auto exact = routes_.find({method, target}); exact != routes_.end()) return exact->second;
    if (const auto byPath = routes_.find({method, path}); byPath != routes_.end()) return byPath->second;
    return HttpReply::Bytes(404, "no route");
}

void FakeHttpServer::Run() {
    while (!stopping_) {
        // Entries 0 and 1 are the pipe and the listener; connection i sits at i + 2. Closed
        // connections are erased only after the loop below, which keeps these positions aligned.
        std::vector<pollfd> fds{{wakeRead_, POLLIN, 0}, {listenFd_, POLLIN, 0}};
        auto wakeAt = Clock::time_point::max();
        for (const auto& connection : connections_) {
            // Reading is polled in every state, so a client that goes away during a delay or stall
            // is noticed.
            short events = POLLIN;
            // Asked for only while bytes are pending; an idle socket is nearly always writable and
            // would make the loop spin.
            if (!connection->Drained()) events |= POLLOUT;
            fds.push_back({connection->fd, events, 0});
            const bool waiting = connection->state == Connection::State::Delaying ||
                                 (connection->state == Connection::State::Sending && connection->Drained());
            if (waiting) wakeAt = std::min(wakeAt, connection->wakeAt);
        }
        int timeout = -1;
        if (wakeAt != Clock::time_point::max()) {
            // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not a busy loop of zero
            // timeouts. The cap only causes an extra pass on longer waits.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - Clock::now()).count();
            timeout = static_cast<int>(std::clamp<int64_t>(left, 0, 60000));
        }
        const int n = ::poll(fds.data(), fds.size(), timeout);
        if (n < 0 && errno != EINTR) break;
        if (stopping_) break;
        if (n > 0 && (fds[1].revents & POLLIN) != 0) Accept();

        // Connections accepted just now have no poll entry yet.
        const size_t polled = fds.size() - 2;
        for (size_t i = 0; i < connections_.size(); ++i) {
            Connection& connection = *connections_[i];
            const short revents = i < polled ? fds[i + 2].revents : short{0};
            bool open = true;
            if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) open = ReadFrom(connection);
            if (open && connection.state == Connection::State::Reading) ParseRequests(connection);
            // The descriptor is checked again because ParseRequests() may have closed the
            // connection through StartReply().
            if (open && connection.fd >= 0 && connection.state == Connection::State::Delaying &&
                Clock::now() >= connection.wakeAt) {
                StartReply(connection);
            }
            if (open && connection.fd >= 0 && connection.state == Connection::State::Sending) {
                open = WriteTo(connection);
            }
            if (!open) CloseConnection(connection);
        }
        std::erase_if(connections_, [](const auto& connection) { return connection->fd < 0; });
    }
    // Also stamps the finish time on requests still in flight.
    for (auto& connection : connections_) CloseConnection(*connection);
    connections_.clear();
}

void FakeHttpServer::Accept() {
    for (;;) {
        const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        {
            std::lock_guard lock(mutex_);
            // The id is the count before this connection, so numbering starts at 0.
            connection->id = accepted_++;
            ++openConnections_;
            peakConnections_ = std::max(peakConnections_, openConnections_);
        }
        connections_.push_back(std::move(connection));
    }
}

// Reads until the socket has no more for now. False tells Run() to close the connection.
bool FakeHttpServer::ReadFrom(Connection& connection) {
    for (;;) {
        char buffer[16 * 1024];
        const ssize_t n = ::recv(connection.fd, buffer, sizeof buffer, 0);
        if (n > 0) {
            // Marks the start of a request only when nothing is buffered; ParseRequests() sets the
            // time for bytes left over from an earlier read.
            if (connection.in.empty()) connection.requestStarted = Clock::now();
            connection.in.append(buffer, static_cast<size_t>(n));
            if (connection.in.size() > kMaxHeadBytes + kMaxBodyBytes) return false;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        return false;  // closed by the client, or reset
    }
}

// Takes at most one request from the buffer. Incomplete input is left untouched and parsed afresh
// when more arrives; further pipelined requests wait until WriteTo() has finished the current
// reply.
void FakeHttpServer::ParseRequests(Connection& connection) {
    if (connection.state != Connection::State::Reading || connection.in.empty()) return;
    const auto headEnd = connection.in.find("\r\n\r\n");
    if (headEnd == std::string::npos) {
        if (connection.in.size() > kMaxHeadBytes) {
            connection.reply = HttpReply::Bytes(431, "head too large");
            connection.closeWhenDone = true;
            StartReply(connection);
        }
        return;
    }
    HttpRequestRecord record;
    record.started = connection.requestStarted;
    record.connection = connection.id;
    size_t consumed = 0;
    try {
        const std::string head = connection.in.substr(0, headEnd);
        size_t lineEnd = head.find("\r\n");
        const std::string requestLine = head.substr(0, lineEnd);
        // Split at the first and last space, so spaces inside the target stay in it. A line with a
        // single space gives equal positions and is refused.
        const auto space1 = requestLine.find(' ');
        const auto space2 = requestLine.rfind(' ');
        if (space1 == std::string::npos || space2 == space1) throw BadRequest("bad request line");
        record.method = requestLine.substr(0, space1);
        record.target = requestLine.substr(space1 + 1, space2 - space1 - 1);
        record.version = requestLine.substr(space2 + 1);
        record.path = record.target.substr(0, record.target.find('?'));
        // The head was cut before its final CRLF pair, so the last header line has no line end and
        // finishes the loop.
        while (lineEnd != std::string::npos) {
            const size_t start = lineEnd + 2;
            lineEnd = head.find("\r\n", start);
            const std::string line =
                head.substr(start, lineEnd == std::string::npos ? std::string::npos : lineEnd - start);
            const auto colon = line.find(':');
            if (colon == std::string::npos) throw BadRequest("bad header line");
            record.headers.emplace_back(line.substr(0, colon), Trim(line.substr(colon + 1)));
        }
        const size_t bodyStart = headEnd + 4;
        const auto encoding = record.Header("Transfer-Encoding");
        if (encoding && kit::to_lower(*encoding).find("chunked") != std::string::npos) {
            const auto end = ReadChunked(connection.in, bodyStart, record.body);
            if (!end) return;
            consumed = *end;
        } else {
            uint64_t length = 0;
            if (const auto text = record.Header("Content-Length")) {
                size_t used = 0;
                try {
                    length = std::stoull(*text, &used);
                } catch (const std::exception&) {
                    throw BadRequest("bad Content-Length");
                }
                if (used != text->size() || length > kMaxBodyBytes) throw BadRequest("bad Content-Length");
            }
            // The blank line was found, so the buffer reaches at least bodyStart and the
            // subtraction cannot wrap.
            if (connection.in.size() - bodyStart < length) return;
            record.body = connection.in.substr(bodyStart, length);
            consumed = bodyStart + length;
        }
        const auto connectionHeader = record.Header("Connection");
        connection.closeWhenDone =
            record.version == "HTTP/1.0" || (connectionHeader && EqualNoCase(*connectionHeader, "close"));
        // Called only once the request is complete, because it uses up a queued one-time reply; an
        // earlier call would spend one on every partial read.
        connection.reply = FindReply(record.method, record.target, record.path);
    } catch (const BadRequest& e) {
        // After a malformed request the start of the next one is unknown, so the rest is dropped.
        // The request is not recorded and does not count as in flight.
        connection.in.clear();
        connection.reply = HttpReply::Bytes(400, e.what());
        connection.closeWhenDone = true;
        StartReply(connection);
        return;
    }
    connection.in.erase(0, consumed);
    // The buffer is not empty, so ReadFrom() will not set a start time for the pipelined request
    // that remains.
    if (!connection.in.empty()) connection.requestStarted = Clock::now();
    record.received = Clock::now();
    {
        std::lock_guard lock(mutex_);
        // The index this record gets from the push below; FinishRequest() finds it again through
        // it.
        connection.record = requests_.size();
        requests_.push_back(std::move(record));
        ++inFlight_;
        peakInFlight_ = std::max(peakInFlight_, inFlight_);
    }
    arrived_.notify_all();
    connection.state = Connection::State::Delaying;
    connection.wakeAt = Clock::now() + connection.reply.delay;
    if (connection.reply.delay.count() <= 0) StartReply(connection);
}

void FakeHttpServer::StartReply(Connection& connection) {
    const HttpReply& reply = connection.reply;
    if (reply.closeWithoutReply) {
        ::shutdown(connection.fd, SHUT_RDWR);
        // Moves the state out of Delaying before the close, which also finishes the record.
        connection.state = Connection::State::Stalled;
        CloseConnection(connection);
        return;
    }
    if (reply.stallBeforeReply) {
        // The request stays in flight until the connection ends.
        connection.state = Connection::State::Stalled;
        return;
    }
    std::string head = kit::format("HTTP/1.1 %d %s\r\n", reply.status, ReasonPhrase(reply.status).c_str());
    // Scripted headers go out as given, in addition to the framing headers added below.
    for (const auto& [name, value] : reply.headers) head += name + ": " + value + "\r\n";
    const bool endByClose = reply.framing == HttpReply::Framing::EndByClose;
    if (reply.framing == HttpReply::Framing::Chunked) {
        // An empty 204 reply gets no length header, as HTTP forbids one there.
        head += "Transfer-Encoding: chunked\r\n";
    } else if (!endByClose && !(reply.status == 204 && reply.BodySize() == 0)) {
        head += kit::format("Content-Length: %llu\r\n", static_cast<unsigned long long>(reply.BodySize()));
    }
    if (endByClose || connection.closeWhenDone) head += "Connection: close\r\n";
    head += "\r\n";
    connection.out = std::move(head);
    connection.outPos = 0;
    connection.bodyQueued = 0;
    connection.endQueued = false;
    // Lets the first body portion follow the head without waiting for a drip interval.
    connection.wakeAt = Clock::now();
    connection.state = Connection::State::Sending;
}

// Alternates between refilling the output buffer and sending it, until the socket is full, a wait
// or stall begins, or the reply ends. False asks Run() to close the connection.
bool FakeHttpServer::WriteTo(Connection& connection) {
    const HttpReply& reply = connection.reply;
    for (;;) {
        if (connection.Drained()) {
            if (connection.endQueued) {
                FinishRequest(connection);
                // Decided before ParseRequests() below, which can overwrite both the reply and
                // closeWhenDone for the next request.
                const bool close = reply.framing == HttpReply::Framing::EndByClose || connection.closeWhenDone ||
                                   reply.closeAfter.has_value();
                if (close) return false;
                connection.state = Connection::State::Reading;
                // Pipelined bytes are already in the buffer, so poll() might not report this
                // socket again to get them parsed.
                ParseRequests(connection);
                return true;
            }
            const uint64_t size = reply.BodySize();
            // The head still announces the full size. With 100 bytes and a stall after 10, cut is
            // 10: the client gets 10 bytes, then waits for the other 90.
            uint64_t cut = size;
            if (reply.stallAfter) cut = std::min(cut, *reply.stallAfter);
            if (reply.closeAfter) cut = std::min(cut, *reply.closeAfter);
            if (connection.bodyQueued >= cut && cut < size) {
                // If a stall and a close are set to the same offset, the close wins.
                if (reply.closeAfter && *reply.closeAfter == cut) return false;
                connection.state = Connection::State::Stalled;
                return true;
            }
            if (Clock::now() < connection.wakeAt) return true;
            connection.out.clear();
            connection.outPos = 0;
            // Without a drip, a body of 100000 bytes goes out as 65536 and then 34464.
            uint64_t portion =
                std::min(cut - connection.bodyQueued, reply.dripBytes > 0 ? reply.dripBytes : kBlockBytes);
            if (portion > 0) {
                const bool chunked = reply.framing == HttpReply::Framing::Chunked;
                if (chunked) connection.out += kit::format("%llx\r\n", static_cast<unsigned long long>(portion));
                if (reply.generatedSize) {
                    AppendGenerated(connection.out, reply.seed, connection.bodyQueued, portion);
                } else {
                    connection.out.append(reply.body, connection.bodyQueued, portion);
                }
                if (chunked) connection.out += "\r\n";
                connection.bodyQueued += portion;
                // The next portion waits for this time, which Run() turns into its poll timeout.
                if (reply.dripBytes > 0) connection.wakeAt = Clock::now() + reply.dripEvery;
            }
            // The final chunk marker shares the buffer with the last portion. An empty chunked
            // body consists of this marker alone.
            if (connection.bodyQueued == size) {
                if (reply.framing == HttpReply::Framing::Chunked) connection.out += "0\r\n\r\n";
                connection.endQueued = true;
            }
            // Happens for an empty body without chunking: the next pass sees endQueued and
            // finishes the request.
            if (connection.out.empty()) continue;
        }
        // Without MSG_NOSIGNAL, writing to a connection the client has closed would raise SIGPIPE
        // and by default end the test process.
        const ssize_t n = ::send(connection.fd, connection.out.data() + connection.outPos,
                                 connection.out.size() - connection.outPos, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        // The unsent rest stays in the buffer, which makes Run() poll for writability.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        if (n < 0) return false;
        connection.outPos += static_cast<size_t>(n);
        // A drip sends one portion per wake-up.
        if (connection.Drained() && reply.dripBytes > 0 && !connection.endQueued) return true;
    }
}

void FakeHttpServer::FinishRequest(Connection& connection) {
    // Reached both at the end of a reply and on closing. Clearing the index below makes the second
    // call do nothing, so the in-flight count drops once per request.
    if (!connection.record) return;
    std::lock_guard lock(mutex_);
    requests_[*connection.record].finished = Clock::now();
    --inFlight_;
    connection.record.reset();
}

void FakeHttpServer::CloseConnection(Connection& connection) {
    if (connection.fd < 0) return;
    // Must run before the lock below is taken, since it locks the same non-recursive mutex.
    FinishRequest(connection);
    ::close(connection.fd);
    // Marks the connection for removal by Run() and turns a repeated close into a no-op.
    connection.fd = -1;
    std::lock_guard lock(mutex_);
    --openConnections_;
}

}  // namespace zarn::test
