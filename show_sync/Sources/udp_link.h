#pragma once
// The UDP socket of the link between the machines (IPv4). The console player
// has no event loop, so the link's thread waits on it itself.
#include <netinet/in.h>

#include <cstdint>
#include <optional>
#include <string>

namespace zarn::sync {

struct PeerAddress {
    std::string host;  // dotted IPv4 or a name
    std::uint16_t port = 0;
};

// "HOST[:PORT]" with the port given when none is; nullopt when it does not
// read (an empty host, a port outside 1-65535).
std::optional<PeerAddress> ParsePeerAddress(const std::string& text, std::uint16_t defaultPort);

class UdpLink {
public:
    // Binds on all interfaces at `port` (0: any free port). Throws
    // std::runtime_error naming the port and the reason.
    explicit UdpLink(std::uint16_t port);
    ~UdpLink();
    UdpLink(const UdpLink&) = delete;
    UdpLink& operator=(const UdpLink&) = delete;

    std::uint16_t Port() const { return port_; }
    // Throws std::runtime_error when the name does not resolve.
    static sockaddr_in Resolve(const PeerAddress& peer);
    // Best effort: a failed send is as a lost datagram.
    void Send(const sockaddr_in& to, const std::string& bytes);
    struct Datagram {
        std::string bytes;
        sockaddr_in from{};
    };
    // Waits up to timeoutMs for one datagram.
    std::optional<Datagram> Receive(int timeoutMs);

private:
    int fd_ = -1;
    std::uint16_t port_ = 0;
};

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b);

}  // namespace zarn::sync
