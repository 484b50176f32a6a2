#pragma once
// The program's OSC cue callback: the flow control hands it every cue it
// reaches (EnqueueEvent, on the engine's thread), which goes on to the GUI
// thread as enqueueOscCommand; the main window controller sends it with
// ExecuteEvent, which resolves the cue's destination and sends one UDP
// datagram after the cue's delay on a thread of a small time-critical pool.
#include <QHostAddress>
#include <QMetaType>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <memory>

#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/osc_cue_metatype.h"
#include "player_core/Sources/osc/player_osc_callback.h"

class Interface;

namespace zarn {

class ZarnPlayerOscCallback : public QObject, public PlayerOscCallback {
    Q_OBJECT
public:
    // At most this many cues wait for their delay at once.
    static constexpr int kMaxSendThreads = 8;

    explicit ZarnPlayerOscCallback(unsigned short defaultPort);
    // Waits for the cues already on their way.
    ~ZarnPlayerOscCallback() override;

    virtual void SetPlayer(std::shared_ptr<Interface> player);
    virtual void ResetPlayer();

    // Sends the cue's message to its network path (the local host at the
    // default port when the change log has no path of that id; nowhere when
    // the path's address or port cannot be used) after `delay` ms; while a
    // player is set, only when it plays. Returns at once.
    void ExecuteEvent(const CL::Osc& cue, unsigned int delay) override;
    // Emits enqueueOscCommand.
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override;
    void SetDefaultDestinationPort(unsigned short port) override;

    unsigned short DefaultPort() const { return defaultPort; }

signals:
    void enqueueOscCommand(CL::Osc osc, uint32_t delay);
    void OutgoingNotification();

private:
    std::shared_ptr<Interface> player;
    std::shared_ptr<QThreadPool> threadPool;
    QHostAddress defaultAddress;
    unsigned short defaultPort = 0;
};

}  // namespace zarn
