#pragma once
// The UDP server of incoming OSC commands: binds the listening port on all
// interfaces, drops datagrams from senders its policy refuses, decodes the
// rest and calls the command interface. It answers nobody.
#include <QByteArray>
#include <QHostAddress>
#include <QObject>

#include <memory>
#include <optional>

#include "zarn_osc/Sources/codec/osc_proc_interface.h"
#include "zarn_osc/Sources/dropped_sender_log.h"
#include "zarn_osc/Sources/sender_policy.h"

namespace zarn::osc {

class QUdpSocketWrapper;

class OscServer : public QObject {
    Q_OBJECT
public:
    // Takes the command interface and binds. Throws std::runtime_error
    // "Unable to bind to OSC server port <port>: <reason>" when the port
    // cannot be bound exclusively (port 0 included: it would open a random
    // port no peer knows); the interface is released then. Without a policy
    // the host's local networks are allowed (SenderPolicy::ForSettings).
    OscServer(unsigned short port, std::unique_ptr<OscProcInterface> commands,
              std::optional<SenderPolicy> policy = std::nullopt, DroppedSenderLog::Clock clock = nullptr);
    ~OscServer() override;

    unsigned short port() const { return port_; }
    // While held, commands wait in the socket (the program is opening a
    // show); released, the waiting ones are carried out in order.
    void HoldCommands(bool hold);

public slots:
    void onDatagramReceived(QByteArray datagram, QHostAddress sender);

private:
    std::unique_ptr<QUdpSocketWrapper> socket_;
    std::unique_ptr<OscProcInterface> commands_;
    unsigned short port_ = 0;
    SenderPolicy policy_;
    DroppedSenderLog droppedSenders_;
};

}  // namespace zarn::osc
