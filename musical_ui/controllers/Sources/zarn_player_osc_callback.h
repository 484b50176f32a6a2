#pragma once
// The program's OSC cue callback: the flow control hands it every cue it
// reaches (EnqueueEvent, on the engine's thread), which goes on to the GUI
// thread as enqueueOscCommand; the main window controller sends it with
// ExecuteEvent, which resolves the cue's destination and sends one UDP
// datagram on a thread of a small time-critical pool, when the cue's delay
// has passed (timed apart, so no delay holds a send thread).
#include <QHostAddress>
#include <QMetaType>
#include <QObject>
#include <QThreadPool>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/cue_send_timer.h"
#include "musical_ui/controllers/Sources/osc_cue_metatype.h"
#include "player_core/Sources/osc/player_osc_callback.h"

class Interface;

namespace zarn {

class ZarnPlayerOscCallback : public QObject, public PlayerOscCallback {
    Q_OBJECT
public:
    // At most this many cues are handed to their sockets at once.
    static constexpr int kMaxSendThreads = 8;

    explicit ZarnPlayerOscCallback(unsigned short defaultPort);
    // Waits for the cues being sent; those whose delay has not passed are
    // dropped with the show they belong to.
    ~ZarnPlayerOscCallback() override;

    virtual void SetPlayer(std::shared_ptr<Interface> player);
    virtual void ResetPlayer();

    // Sends the cue's message after `delay` ms: a cue with an empty network
    // id is a command to this program, sent to the local host at the default
    // port while the program's own server listens; any other goes to its
    // network path. Nowhere, with one line on standard error, when the
    // change log has no path of that id, when the path's address or port
    // cannot be used, or when the text is no OSC message. While a player is
    // set, only when it plays. Returns at once.
    void ExecuteEvent(const CL::Osc& cue, unsigned int delay) override;
    // Sends a cue whose music the engine has already played: also when the
    // show halted since, for it was heard; ExecuteEvent sends only while
    // playing.
    void ExecuteHeardEvent(const CL::Osc& cue, unsigned int delay);
    // Emits enqueueOscCommand.
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override;
    void SetDefaultDestinationPort(unsigned short port) override;
    // Whether this program's own OSC server listens at the default port.
    // When it does not, another program may hold that port, and a command
    // meant for this one must not reach it.
    void SetOwnServerListening(bool listening) { ownServerListening = listening; }

    unsigned short DefaultPort() const { return defaultPort; }

signals:
    void enqueueOscCommand(CL::Osc osc, uint32_t delay);
    void OutgoingNotification();

private:
    // For the log: the cue's text, with its song and bar while a show is loaded.
    std::string DescribeCue(const CL::Osc& cue) const;

    std::shared_ptr<Interface> player;
    std::shared_ptr<QThreadPool> threadPool;
    std::unique_ptr<CueSendTimer> sendTimer;
    QHostAddress defaultAddress;
    unsigned short defaultPort = 0;
    bool ownServerListening = true;
};

}  // namespace zarn
