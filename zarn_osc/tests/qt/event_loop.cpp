/*
 * Both helpers work through a short-lived socket bound to port 0, which lets the system pick the
 * port, and throw std::runtime_error when a step fails.
 */
#include "zarn_osc/tests/qt/event_loop.h"

#include <QUdpSocket>

#include <memory>
#include <stdexcept>

namespace zarn::osc::test {

quint16 FreeUdpPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("no free UDP port on 127.0.0.1");
    }
    // The probe closes on return, so another program can take the port before the caller binds it.
    return probe.localPort();
}

void SendFrom(const QHostAddress& from, const QByteArray& datagram, quint16 port) {
    QUdpSocket socket;
    if (!socket.bind(from, 0)) {
        throw std::runtime_error("cannot bind " + from.toString().toStdString());
    }
    if (socket.writeDatagram(datagram, QHostAddress::LocalHost, port) != datagram.size()) {
        throw std::runtime_error("datagram not sent");
    }
}

}  // namespace zarn::osc::test
