#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"

#include <QRunnable>
#include <QString>
#include <QThread>
#include <exception>
#include <iostream>

#include "core/Sources/changelog/network_path.h"
#include "kit/log_text.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/osc_udp_client.h"
#include "zarn_osc/Sources/udp_destination.h"

namespace zarn {
namespace {

// One cue on its way: it owns copies of everything it needs, so it is
// untouched by later changes of the player or the callback's settings.
class SendTask : public QRunnable {
public:
    SendTask(QString text_, QHostAddress address_, quint16 port_, uint32_t delay_, ZarnPlayerOscCallback* callback_)
        : text(std::move(text_)), address(std::move(address_)), port(port_), delay(delay_), callback(callback_) {}

    void run() override {
        QThread::msleep(delay);
        osc::OscUdpClient client;
        if (client.Send(text, address, port)) emit callback->OutgoingNotification();
    }

private:
    QString text;
    QHostAddress address;
    quint16 port;
    uint32_t delay;
    ZarnPlayerOscCallback* callback;
};

const int kOscMetaTypeId = qRegisterMetaType<CL::Osc>("CL::Osc");

}  // namespace

ZarnPlayerOscCallback::ZarnPlayerOscCallback(unsigned short defaultPort_)
    : threadPool(std::make_shared<QThreadPool>()),
      defaultAddress(QHostAddress::LocalHost),
      defaultPort(defaultPort_) {
    (void)kOscMetaTypeId;
    // Best effort: without the right to raise priorities the threads run at
    // the normal one.
    threadPool->setThreadPriority(QThread::TimeCriticalPriority);
    threadPool->setMaxThreadCount(kMaxSendThreads);
}

ZarnPlayerOscCallback::~ZarnPlayerOscCallback() {
    // The tasks emit through this object: they must end before it goes.
    threadPool->waitForDone();
}

void ZarnPlayerOscCallback::SetPlayer(std::shared_ptr<Interface> player_) { player = std::move(player_); }

void ZarnPlayerOscCallback::ResetPlayer() { player.reset(); }

void ZarnPlayerOscCallback::EnqueueEvent(const CL::Osc& cue, unsigned int delay) {
    emit enqueueOscCommand(cue, delay);
}

void ZarnPlayerOscCallback::SetDefaultDestinationPort(unsigned short port) { defaultPort = port; }

void ZarnPlayerOscCallback::ExecuteEvent(const CL::Osc& cue, unsigned int delay) {
    const CL::OscProperties properties = cue.osc_properties();
    QHostAddress address = defaultAddress;
    quint16 port = defaultPort;
    if (player) {
        try {
            const CL::NetworkPath path = player->GetNetwork(properties.NetworkId());
            // A destination that cannot be reached is never replaced by this
            // program's own port: a "/zarn/stop" meant for a peer would stop
            // the show. The operator was told at the load.
            const QString ip = QString::fromStdString(path.IpAddress());
            const QString problem = osc::DestinationProblem(ip, path.Port());
            if (!problem.isEmpty()) {
                std::cerr << "OSC cue not sent: the destination \"" << kit::EscapeForLog(path.Name())
                          << "\" cannot be used. " << kit::EscapeForLog(problem.toStdString()) << std::endl;
                return;
            }
            address = *osc::DestinationAddress(ip);
            port = static_cast<quint16>(path.Port());
        } catch (const std::exception& error) {
            // The address comes from the change log: escaped.
            std::cerr << "Unable to fully configure OSC Send command: " << kit::EscapeForLog(error.what())
                      << ". Using default values of localhost:" << defaultPort << std::endl;
            address = defaultAddress;
            port = defaultPort;
        }
        if (!player->GetIsPlaying()) return;
    }
    const QString text = QString::fromStdString(properties.Message());
    if (text.trimmed().isEmpty()) return;
    threadPool->start(new SendTask(text, address, port, delay, this));
}

}  // namespace zarn
