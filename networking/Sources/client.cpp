#include "networking/Sources/client.h"

#include <QTcpSocket>
#include <algorithm>
#include <stdexcept>

namespace zarn::networking {

namespace {

constexpr uint64_t kBlockSize = 4096;

std::string ErrorText(const QTcpSocket& socket) { return socket.errorString().toStdString(); }

}  // namespace

Client::Client(const std::string& host, int port, int timeoutMs, ChunkLimits limits)
    : host_(host), socket_(std::make_unique<QTcpSocket>()), port_(port), timeoutMs_(timeoutMs), limits_(limits) {}

Client::~Client() = default;

void Client::Connect() {
    socket_->connectToHost(QString::fromStdString(host_), static_cast<quint16>(port_), QIODevice::ReadWrite,
                           QAbstractSocket::AnyIPProtocol);
    if (timeoutMs_ > 0 && !socket_->waitForConnected(timeoutMs_)) {
        throw std::runtime_error("Connection failed: " + ErrorText(*socket_));
    }
}

void Client::Close() {
    socket_->disconnectFromHost();
    if (socket_->state() != QAbstractSocket::UnconnectedState && timeoutMs_ > 0) {
        socket_->waitForDisconnected(timeoutMs_);
    }
}

void Client::CheckConnected() const {
    if (socket_->state() != QAbstractSocket::ConnectedState) throw std::runtime_error("Socket not connected");
}

void Client::Send(const BinaryVector& bytes) {
    CheckConnected();
    uint64_t written = 0;
    while (written < bytes.size()) {
        const qint64 n = socket_->write(reinterpret_cast<const char*>(bytes.data() + written),
                                        static_cast<qint64>(bytes.size() - written));
        if (n < 0) throw std::runtime_error("Socket write error: " + ErrorText(*socket_));
        written += static_cast<uint64_t>(n);
        if (timeoutMs_ > 0 && !socket_->waitForBytesWritten(timeoutMs_)) {
            throw std::runtime_error("waitForBytesWritten timed out/error: " + ErrorText(*socket_));
        }
    }
}

void Client::Send(uint8_t byte) {
    CheckConnected();
    const char c = static_cast<char>(byte);
    if (socket_->write(&c, 1) != 1) return;
    if (timeoutMs_ > 0) socket_->waitForBytesWritten(timeoutMs_);
}

std::vector<uint8_t> Client::Read(uint64_t count) {
    CheckConnected();
    std::vector<uint8_t> bytes(count);
    uint64_t got = 0;
    while (got < count) {
        if (socket_->bytesAvailable() == 0 && timeoutMs_ > 0 && !socket_->waitForReadyRead(timeoutMs_)) {
            throw std::runtime_error("Read timed out");
        }
        const qint64 n =
            socket_->read(reinterpret_cast<char*>(bytes.data() + got), static_cast<qint64>(count - got));
        if (n <= 0) throw std::runtime_error("Socket Read returned error.");
        got += static_cast<uint64_t>(n);
    }
    return bytes;
}

void Client::RecvIntoFile(std::ostream& stream, uint64_t count) {
    const auto put = [&stream](const std::vector<uint8_t>& bytes) {
        stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    const uint64_t block = std::min(count, kBlockSize);
    uint64_t written = 0;
    if (block > 0) {
        put(Read(block));
        written = block;
    }
    while (written < count - block) {
        put(Read(block));
        written += block;
        ReportProgress(written, count);
    }
    if (written < count) {
        put(Read(count - written));
        written = count;
    }
    ReportProgress(written, count);
}

void Client::RegisterReportProgressCallback(IReportProgressCallback* callback) { progress_ = callback; }

void Client::ReportProgress(const std::string& status) {
    if (progress_ != nullptr) progress_->ReportProgress(status);
}

void Client::ReportProgress(uint64_t done, uint64_t total) {
    if (progress_ != nullptr) progress_->ReportProgress(std::string(), done, total);
}

void Client::SendByteChunk_(const BinaryVector& buffer) {
    const auto size = static_cast<uint32_t>(buffer.size());
    const uint8_t length[4] = {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)};
    Send(BinaryVector(length, length + 4));
    Send(buffer);
}

std::vector<uint8_t> Client::GetByteChunk_(uint64_t limit) {
    const uint32_t length = ReadUInt32_();
    if (length > limit) {
        throw std::runtime_error("Chunk of " + std::to_string(length) + " bytes exceeds the limit of " +
                                 std::to_string(limit) + ".");
    }
    return Read(length);
}

uint32_t Client::ReadUInt32_() {
    const auto b = Read(4);
    return static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
           static_cast<uint32_t>(b[3]) << 24;
}

uint16_t Client::ReadUInt16_() {
    const auto b = Read(2);
    return static_cast<uint16_t>(b[0] | b[1] << 8);
}

}  // namespace zarn::networking
