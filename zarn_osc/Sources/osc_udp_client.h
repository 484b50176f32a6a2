#pragma once
// Encodes a line of cue text ("/address arg arg ...") into one OSC message and
// sends it as one UDP datagram.
#include <QAbstractSocket>
#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

class QUdpSocket;

namespace zarn::osc {

class OscUdpClient : public QObject {
    Q_OBJECT
public:
    explicit OscUdpClient(QObject* parent = nullptr);
    ~OscUdpClient() override;

    // The address is the text before the first space; the rest is split into
    // arguments: quoted text is a string, an unquoted token is an int32 when
    // QString::toInt takes it, else a float32 when QString::toFloat does,
    // else a string. The type-tag string is written even without arguments
    // (","). Empty text gives an empty packet.
    static QByteArray TextToPacket(const QString& text);

    // False (nothing sent) for blank text; true once a packet is handed to
    // the socket, whatever the socket then makes of it.
    bool Send(const QString& text, const QHostAddress& address, quint16 port);

signals:
    void onError(QString errorDescription);

public slots:
    void onSocketError(QAbstractSocket::SocketError error);

private:
    QUdpSocket* socket_;  // child of this object
};

}  // namespace zarn::osc
