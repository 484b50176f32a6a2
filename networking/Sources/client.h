#pragma once
// Blocking TCP client of the cast protocol. Every operation waits on the
// socket itself, without an event loop, so a client belongs to the thread
// that created it.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "networking/Sources/binary_vector.h"
#include "networking/Sources/report_progress_callback.h"
#include "zarn_networking_export.h"

class QTcpSocket;

namespace zarn::networking {

// Largest chunks the client accepts from a server, checked before anything is
// allocated, so a broken or hostile peer cannot make it reserve gigabytes.
// Bodies of known length stream to their file in blocks and have no limit.
struct ChunkLimits {
    static constexpr uint64_t kMiB = 1024 * 1024;
    uint64_t songHeader = 1 * kMiB;
    uint64_t fileInformation = 16 * kMiB;
    uint64_t artwork = 256 * kMiB;
    uint64_t changeLog = 256 * kMiB;
};

class ZARN_NETWORKING_API Client {
public:
    // A time-out of 0 or less means that nothing waits.
    Client(const std::string& host, int port, int timeoutMs, ChunkLimits limits = ChunkLimits{});
    virtual ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // Throws std::runtime_error "Connection failed: <reason>".
    void Connect();
    // Never throws; bytes already sent are still delivered.
    void Close();

    // Both throw std::runtime_error "Socket not connected" before a connection.
    void Send(const BinaryVector& bytes);
    void Send(uint8_t byte);
    // Exactly count bytes; "Read timed out" when the peer goes quiet.
    std::vector<uint8_t> Read(uint64_t count);
    // A body of count bytes into the stream in blocks of at most 4096 bytes,
    // reporting progress after each block but the first and once at the end.
    void RecvIntoFile(std::ostream& stream, uint64_t count);

    // Not owned; null unregisters.
    void RegisterReportProgressCallback(IReportProgressCallback* callback);
    void ReportProgress(const std::string& status);
    void ReportProgress(uint64_t done, uint64_t total);

    const ChunkLimits& Limits() const { return limits_; }

protected:
    // A chunk is a little-endian u32 length and that many bytes.
    void SendByteChunk_(const BinaryVector& buffer);
    // Throws std::runtime_error "Chunk of <n> bytes exceeds the limit of <cap>."
    // before reading a longer body.
    std::vector<uint8_t> GetByteChunk_(uint64_t limit);

    uint32_t ReadUInt32_();
    uint16_t ReadUInt16_();

private:
    void CheckConnected() const;

    std::string host_;
    IReportProgressCallback* progress_ = nullptr;
    std::unique_ptr<QTcpSocket> socket_;
    int port_;
    int timeoutMs_;
    ChunkLimits limits_;
};

}  // namespace zarn::networking
