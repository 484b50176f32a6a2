#include "zarn_osc/tests/qt/event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUdpSocket>

#include <memory>
#include <stdexcept>

namespace zarn::osc::test {

void EnsureApplication() {
    static int argc = 1;
    static char name[] = "zarn_osc_tests";
    static char* argv[] = {name, nullptr};
    static const auto application = std::make_unique<QCoreApplication>(argc, argv);
}

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    EnsureApplication();
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeout.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return done();
}

quint16 FreeUdpPort() {
    QUdpSocket probe;
    if (!probe.bind(QHostAddress::LocalHost, 0)) {
        throw std::runtime_error("no free UDP port on 127.0.0.1");
    }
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
