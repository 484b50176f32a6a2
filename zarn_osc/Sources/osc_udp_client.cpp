#include "zarn_osc/Sources/osc_udp_client.h"

#include <QUdpSocket>
#include <QtEndian>

#include <bit>
#include <variant>
#include <vector>

namespace zarn::osc {

namespace {

using Argument = std::variant<qint32, float, QByteArray>;

void AppendOscString(QByteArray& packet, const QByteArray& text) {
    packet.append(text);
    // One to four NULs, up to the next multiple of 4.
    packet.append(4 - text.size() % 4, '\0');
}

void AppendBigEndian(QByteArray& packet, quint32 value) {
    const quint32 wire = qToBigEndian(value);
    packet.append(reinterpret_cast<const char*>(&wire), sizeof wire);
}

Argument TypedToken(const QString& token) {
    bool ok = false;
    const int asInt = token.toInt(&ok, 10);
    if (ok) {
        return qint32{asInt};
    }
    const float asFloat = token.toFloat(&ok);
    if (ok) {
        return asFloat;
    }
    return token.toUtf8();
}

std::vector<Argument> SplitArguments(QStringView text) {
    std::vector<Argument> arguments;
    bool separating = true;
    bool quoted = false;
    QString token;
    for (const QChar c : text) {
        if (c == u' ' && separating) {
            if (quoted) {
                token.append(c);
                separating = false;
            }
        } else if (c == u'"') {
            if (quoted) {
                arguments.emplace_back(token.toUtf8());
                token.clear();
                quoted = false;
                separating = true;
            } else {
                // What the token already holds stays in it.
                quoted = true;
                separating = false;
            }
        } else if (c == u' ' && !quoted) {
            arguments.push_back(TypedToken(token));
            token.clear();
            separating = true;
        } else {
            token.append(c);
            separating = false;
        }
    }
    if (!token.isEmpty()) {
        // An unterminated quote runs to the end of the line.
        arguments.push_back(quoted ? Argument{token.toUtf8()} : TypedToken(token));
    }
    return arguments;
}

}  // namespace

OscUdpClient::OscUdpClient(QObject* parent) : QObject(parent), socket_(new QUdpSocket(this)) {
    connect(socket_, &QUdpSocket::errorOccurred, this, &OscUdpClient::onSocketError);
}

OscUdpClient::~OscUdpClient() = default;

QByteArray OscUdpClient::TextToPacket(const QString& text) {
    QByteArray packet;
    if (text.isEmpty()) {
        return packet;
    }
    const qsizetype space = text.indexOf(u' ');
    const QStringView address = space < 0 ? QStringView(text) : QStringView(text).left(space);
    const std::vector<Argument> arguments =
        space < 0 ? std::vector<Argument>{} : SplitArguments(QStringView(text).mid(space + 1));

    packet.reserve(text.size() * 2 + 16);
    AppendOscString(packet, address.toUtf8());
    if (arguments.empty()) {
        return packet;
    }
    QByteArray tags(",");
    for (const Argument& argument : arguments) {
        tags.append("ifs"[argument.index()]);
    }
    AppendOscString(packet, tags);
    for (const Argument& argument : arguments) {
        if (const auto* i = std::get_if<qint32>(&argument)) {
            AppendBigEndian(packet, static_cast<quint32>(*i));
        } else if (const auto* f = std::get_if<float>(&argument)) {
            AppendBigEndian(packet, std::bit_cast<quint32>(*f));
        } else {
            AppendOscString(packet, std::get<QByteArray>(argument));
        }
    }
    return packet;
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
