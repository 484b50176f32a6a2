#include "zarn_osc/Sources/osc_server.h"

#include <QDebug>
#include <QUdpSocket>

#include <iostream>
#include <stdexcept>

#include "zarn_osc/Sources/codec/osc_dispatch.h"
#include "zarn_osc/Sources/qudp_socket_wrapper.h"

namespace zarn::osc {

OscServer::OscServer(unsigned short port, std::unique_ptr<OscProcInterface> commands,
                     std::optional<SenderPolicy> policy, DroppedSenderLog::Clock clock)
    : socket_(std::make_unique<QUdpSocketWrapper>()),
      commands_(std::move(commands)),
      policy_(policy ? std::move(*policy) : SenderPolicy::ForSettings(std::nullopt)),
      droppedSenders_(std::move(clock)) {
    connect(socket_.get(), &QUdpSocketWrapper::datagramReceived, this, &OscServer::onDatagramReceived);

    QString reason;
    if (port == 0) {
        reason = QStringLiteral("port 0 would open a random port that no peer can reach");
    } else if (!socket_->socket().bind(QHostAddress::Any, port, QAbstractSocket::DontShareAddress)) {
        // Exclusive, so a second program (or a second copy of this one) cannot
        // quietly share the port and take commands meant for the other.
        reason = socket_->socket().errorString();
    }
    if (!reason.isEmpty()) {
        const QString message = QStringLiteral("Unable to bind to OSC server port %1: %2").arg(port).arg(reason);
        qDebug().noquote() << message;
        throw std::runtime_error(message.toStdString());
    }
    port_ = port;
    std::cout << "****Opening port " << port_ << '\n' << std::flush;
}

OscServer::~OscServer() {
    socket_->socket().close();
    std::cout << "****Closing port " << port_ << '\n' << std::flush;
    commands_.reset();
    socket_.reset();
}

void OscServer::HoldCommands(bool hold) { socket_->Hold(hold); }

void OscServer::onDatagramReceived(QByteArray datagram, QHostAddress sender) {
    if (!policy_.Allows(sender)) {
        const QString who = SenderPolicy::Normalized(sender).toString();
        if (const auto line = droppedSenders_.Dropped(who.toStdString())) {
            std::cerr << *line << '\n' << std::flush;
        }
        return;
    }
    try {
        HandleOscDatagram(datagram.constData(), static_cast<std::size_t>(datagram.size()), commands_.get(),
                          std::cerr);
    } catch (...) {
        // Nothing may escape into the event loop.
        std::cerr << "Unable to process OSC command: unknown failure\n" << std::flush;
    }
}

}  // namespace zarn::osc
