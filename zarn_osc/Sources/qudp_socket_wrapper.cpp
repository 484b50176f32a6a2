#include "zarn_osc/Sources/qudp_socket_wrapper.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

namespace zarn::osc {

QUdpSocketWrapper::QUdpSocketWrapper(QObject* parent) : QObject(parent), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::readyRead, this, &QUdpSocketWrapper::onReadyRead);
}

QUdpSocketWrapper::~QUdpSocketWrapper() = default;

void QUdpSocketWrapper::Hold(bool hold) {
    if (held_ == hold) return;
    held_ = hold;
    if (!held_) onReadyRead();
}

void QUdpSocketWrapper::onReadyRead() {
    while (!held_ && socket_->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = socket_->receiveDatagram(socket_->pendingDatagramSize());
        if (!datagram.isValid()) {
            break;  // a read error; readyRead comes again with the next datagram
        }
        emit datagramReceived(datagram.data(), datagram.senderAddress());
    }
}

}  // namespace zarn::osc
