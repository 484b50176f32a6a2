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
    // While held, datagrams wait in the socket, in the order they came;
    // released, the waiting ones are handed on at once.
    void Hold(bool hold);

signals:
    void datagramReceived(QByteArray datagram, QHostAddress sender);

public slots:
    void onReadyRead();

private:
    QUdpSocket* socket_;  // child of this object
    bool held_ = false;
};

}  // namespace zarn::osc
