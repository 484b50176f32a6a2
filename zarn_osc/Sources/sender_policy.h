#pragma once
// Which senders the OSC server obeys. Without a configured list: loopback and
// the subnets of the host's own interfaces, so show-control equipment on the
// show network works without setup while the rest of the world is ignored.
// A configured list ("any", addresses, CIDR prefixes) replaces that.
#include <QHostAddress>

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace zarn::osc {

struct OscSubnet {
    QHostAddress network;
    int prefixLength = 0;
};

class SenderPolicy {
public:
    // Loopback (127.0.0.0/8, ::1) plus the given subnets.
    static SenderPolicy LocalNetworks(const std::vector<OscSubnet>& hostSubnets);
    // The subnets of the interfaces that are up, read now.
    static std::vector<OscSubnet> HostSubnets();
    // Entries that are no address, CIDR prefix or "any" are reported to
    // errors and skipped; an empty list allows nobody.
    static SenderPolicy FromList(const std::vector<std::string>& entries, std::ostream& errors);
    // The policy of the settings: the list when there is one, else the local
    // networks of this host.
    static SenderPolicy ForSettings(const std::optional<std::vector<std::string>>& allowedSenders);

    // IPv4-mapped IPv6 senders match as IPv4.
    bool Allows(const QHostAddress& sender) const;

    // ::ffff:a.b.c.d becomes a.b.c.d; every other address is kept.
    static QHostAddress Normalized(const QHostAddress& address);

private:
    bool any_ = false;
    std::vector<OscSubnet> subnets_;
};

}  // namespace zarn::osc
