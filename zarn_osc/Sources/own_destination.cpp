#include "zarn_osc/Sources/own_destination.h"

#include <QNetworkInterface>
#include <algorithm>

namespace zarn::osc {

bool IsThisProgram(const QHostAddress& address, quint16 port, std::optional<quint16> listeningPort,
                   const QList<QHostAddress>& machineAddresses) {
    if (!listeningPort || port != *listeningPort) return false;
    if (address.isLoopback()) return true;
    // "0.0.0.0" and "::" as a destination are delivered to this machine.
    for (const QHostAddress& unspecified : {QHostAddress(QHostAddress::AnyIPv4), QHostAddress(QHostAddress::AnyIPv6)}) {
        if (address.isEqual(unspecified, QHostAddress::TolerantConversion)) return true;
    }
    if (address.isBroadcast() || address.isMulticast()) return false;
    return std::any_of(machineAddresses.begin(), machineAddresses.end(), [&](const QHostAddress& own) {
        return address.isEqual(own, QHostAddress::TolerantConversion);
    });
}

bool IsThisProgram(const QHostAddress& address, quint16 port, std::optional<quint16> listeningPort) {
    // The interfaces are read only for a cue to the listening port.
    if (!listeningPort || port != *listeningPort) return false;
    return IsThisProgram(address, port, listeningPort, QNetworkInterface::allAddresses());
}

}  // namespace zarn::osc
