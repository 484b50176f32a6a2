/*
 * Opens an IPv4 datagram socket, bound for as long as its object lives, and moves whole datagrams
 * through it. A typed address goes through ParsePeerAddress, then Resolve, which gives the
 * sockaddr_in that Send takes. Receive returns each datagram with its sender, in the form
 * SameAddress compares. Setup failures throw, while failures in sending or receiving do not.
 */
#include "show_sync/Sources/udp_link.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace zarn::sync {

std::optional<PeerAddress> ParsePeerAddress(const std::string& text, std::uint16_t defaultPort) {
    PeerAddress peer;
    const auto colon = text.rfind(':');
    // Without a colon, rfind gives npos and substr takes the whole text as host.
    peer.host = text.substr(0, colon);
    peer.port = defaultPort;
    if (colon != std::string::npos) {
        const std::string port = text.substr(colon + 1);
        // At most five digits, so stoi can neither throw nor overflow; "70000" passes here and
        // fails the range check below.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) {
            return std::nullopt;
        }
        const int value = std::stoi(port);
        if (value < 1 || value > 65535) return std::nullopt;
        peer.port = static_cast<std::uint16_t>(value);
    }
    if (peer.host.empty() || peer.port == 0) return std::nullopt;
    return peer;
}

UdpLink::UdpLink(std::uint16_t port) {
    fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) throw std::runtime_error(std::string("Unable to open the backup link: ") + std::strerror(errno));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(port);
    if (::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // Read before close, which may overwrite errno. The destructor does not run when a
        // constructor throws, so the socket is closed here.
        const std::string reason = std::strerror(errno);
        ::close(fd_);
        throw std::runtime_error("Unable to bind the backup link to port " + std::to_string(port) + ": " + reason);
    }
    // For port 0 the system picks the port, so the real one is read back.
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
}

UdpLink::~UdpLink() { ::close(fd_); }

sockaddr_in UdpLink::Resolve(const PeerAddress& peer) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(peer.host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        throw std::runtime_error("The main's address \"" + peer.host + "\" does not resolve");
    }
    sockaddr_in address = *reinterpret_cast<const sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(peer.port);
    return address;
}

// With MSG_DONTWAIT a full send buffer drops the datagram instead of blocking the caller.
void UdpLink::Send(const sockaddr_in& to, const std::string& bytes) {
    ::sendto(fd_, bytes.data(), bytes.size(), MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
}

std::optional<UdpLink::Datagram> UdpLink::Receive(int timeoutMs) {
    pollfd waiting{fd_, POLLIN, 0};
    // A timeout and a failed or interrupted poll all give nullopt, so it may come back early.
    if (::poll(&waiting, 1, timeoutMs) <= 0) return std::nullopt;
    Datagram datagram;
    // Larger than any IPv4 UDP payload (65507 bytes), so nothing is cut off.
    datagram.bytes.resize(65536);
    socklen_t length = sizeof datagram.from;
    const ssize_t size = ::recvfrom(fd_, datagram.bytes.data(), datagram.bytes.size(), 0,
                                    reinterpret_cast<sockaddr*>(&datagram.from), &length);
    // Zero is a valid size: an empty datagram is returned, not nullopt.
    if (size < 0) return std::nullopt;
    datagram.bytes.resize(static_cast<std::size_t>(size));
    return datagram;
}

bool SameAddress(const sockaddr_in& a, const sockaddr_in& b) {
    return a.sin_addr.s_addr == b.sin_addr.s_addr && a.sin_port == b.sin_port;
}

}  // namespace zarn::sync
