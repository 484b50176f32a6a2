#include "zarn_osc/Sources/osc_udp_client.h"

#include <QUdpSocket>

#include "zarn_osc/Sources/osc_text_encoder.h"

namespace zarn::osc {

OscUdpClient::OscUdpClient(QObject* parent) : QObject(parent), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::errorOccurred, this, &OscUdpClient::onSocketError);
}

OscUdpClient::~OscUdpClient() = default;

QByteArray OscUdpClient::TextToPacket(const QString& text) {
    return EncodeOscText(text);
}

bool OscUdpClient::Send(const QString& text, const QHostAddress& address, quint16 port) {
    if (text.trimmed().isEmpty()) {
        return false;
    }
    const QByteArray packet = TextToPacket(text);
    if (!packet.isEmpty()) {
        socket_->writeDatagram(packet, address, port);
    }
    return true;
}

void OscUdpClient::onSocketError(QAbstractSocket::SocketError error) {
    emit onError(QStringLiteral("OSC Socket Error Occured (") + QString::number(static_cast<int>(error)) +
                 QStringLiteral("): ") + socket_->errorString());
}

}  // namespace zarn::osc
