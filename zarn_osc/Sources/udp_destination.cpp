#include "zarn_osc/Sources/udp_destination.h"

#include <QRegularExpression>

#include "zarn_osc/Sources/listen_port.h"

namespace zarn::osc {
namespace {

// Four decimal parts: the short and hexadecimal forms an address parser may
// also take ("10.1", "0x7f.1") are typing slips here, not addresses.
bool IsDottedQuad(const QString& text) {
    static const QRegularExpression quad(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,3}){3}$"));
    return quad.match(text).hasMatch();
}

}  // namespace

std::optional<QHostAddress> DestinationAddress(const QString& text) {
    QHostAddress address;
    if (!address.setAddress(text)) return std::nullopt;
    if (address.protocol() == QAbstractSocket::IPv4Protocol && !IsDottedQuad(text)) return std::nullopt;
    if (address.protocol() != QAbstractSocket::IPv4Protocol && address.protocol() != QAbstractSocket::IPv6Protocol) {
        return std::nullopt;
    }
    return address;
}

QString DestinationAddressProblem(const QString& text) {
    if (text.isEmpty()) return QStringLiteral("Type an IPv4 or IPv6 address.");
    if (!DestinationAddress(text)) return QStringLiteral("\"%1\" is not an IPv4 or IPv6 address.").arg(text);
    return {};
}

QString DestinationProblem(const QString& address, long long port) {
    const QString addressProblem = DestinationAddressProblem(address);
    const QString portProblem = ListenPortProblem(port);
    if (portProblem.isEmpty()) return addressProblem;
    if (addressProblem.isEmpty()) return portProblem;
    return addressProblem + QStringLiteral(" ") + portProblem;
}

}  // namespace zarn::osc
