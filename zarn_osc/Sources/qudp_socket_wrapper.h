#pragma once
// Owns the server's UDP socket and hands each whole datagram on with its
// sender's address.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

class QUdpSocket;

namespace zarn::osc {

class QUdpSocketWrapper : public QObject {
    Q_OBJECT
public:
    explicit QUdpSocketWrapper(QObject* parent = nullptr);
    ~QUdpSocketWrapper() override;

    QUdpSocket& socket() { return *socket_; }

signals:
    void datagramReceived(QByteArray datagram, QHostAddress sender);

public slots:
    void onReadyRead();

private:
    QUdpSocket* socket_;  // child of this object
};

}  // namespace zarn::osc
