#include "zarn_osc/Sources/sender_policy.h"

#include <QNetworkInterface>

#include <iostream>

namespace zarn::osc {

namespace {

OscSubnet SingleAddress(const QHostAddress& address) {
    return {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
}

std::optional<OscSubnet> ParseEntry(const QString& entry) {
    if (entry.contains(u'/')) {
        const auto [network, prefixLength] = QHostAddress::parseSubnet(entry);
        if (network.isNull() || prefixLength < 0) {
            return std::nullopt;
        }
        return OscSubnet{network, prefixLength};
    }
    QHostAddress address;
    if (!address.setAddress(entry)) {
        return std::nullopt;
    }
    return SingleAddress(SenderPolicy::Normalized(address));
}

}  // namespace

SenderPolicy SenderPolicy::LocalNetworks(const std::vector<OscSubnet>& hostSubnets) {
    SenderPolicy policy;
    policy.subnets_.push_back({QHostAddress(QStringLiteral("127.0.0.0")), 8});
    policy.subnets_.push_back({QHostAddress(QHostAddress::LocalHostIPv6), 128});
    policy.subnets_.insert(policy.subnets_.end(), hostSubnets.begin(), hostSubnets.end());
    return policy;
}

std::vector<OscSubnet> SenderPolicy::HostSubnets() {
    std::vector<OscSubnet> subnets;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        if (!interface.flags().testFlag(QNetworkInterface::IsUp)) {
            continue;
        }
        for (const QNetworkAddressEntry& entry : interface.addressEntries()) {
            if (entry.prefixLength() >= 0 && !entry.ip().isNull()) {
                subnets.push_back({entry.ip(), entry.prefixLength()});
            }
        }
    }
    return subnets;
}

SenderPolicy SenderPolicy::FromList(const std::vector<std::string>& entries, std::ostream& errors) {
    SenderPolicy policy;
    for (const std::string& entry : entries) {
        const QString text = QString::fromStdString(entry).trimmed();
        if (text.compare(QStringLiteral("any"), Qt::CaseInsensitive) == 0) {
            policy.any_ = true;
        } else if (const std::optional<OscSubnet> subnet = ParseEntry(text)) {
            policy.subnets_.push_back(*subnet);
        } else {
            errors << "Ignoring OSC allowed sender \"" << entry
                   << "\": not an address, a CIDR prefix or \"any\".\n";
        }
    }
    return policy;
}

SenderPolicy SenderPolicy::ForSettings(const std::optional<std::vector<std::string>>& allowedSenders) {
    if (allowedSenders) {
        return FromList(*allowedSenders, std::cerr);
    }
    return LocalNetworks(HostSubnets());
}

bool SenderPolicy::Allows(const QHostAddress& sender) const {
    if (any_) {
        return true;
    }
    const QHostAddress address = Normalized(sender);
    for (const OscSubnet& subnet : subnets_) {
        if (address.isInSubnet(subnet.network, subnet.prefixLength)) {
            return true;
        }
    }
    return false;
}

QHostAddress SenderPolicy::Normalized(const QHostAddress& address) {
    if (address.protocol() != QAbstractSocket::IPv6Protocol) {
        return address;
    }
    const Q_IPV6ADDR bytes = address.toIPv6Address();
    for (int i = 0; i < 10; ++i) {
        if (bytes[i] != 0) {
            return address;
        }
    }
    if (bytes[10] != 0xff || bytes[11] != 0xff) {
        return address;
    }
    return QHostAddress((quint32{bytes[12]} << 24) | (quint32{bytes[13]} << 16) | (quint32{bytes[14]} << 8) |
                        quint32{bytes[15]});
}

}  // namespace zarn::osc
