#pragma once
// The program's OSC cue callback: the flow control hands it every cue it
// reaches (EnqueueEvent, on the engine's thread), which goes on to the GUI
// thread as enqueueOscCommand; the main window controller sends it with
// ExecuteEvent, which resolves the cue's destination and hands one UDP
// datagram to the show's cue sender, which sends it when the cue's delay has
// passed, in the order the cues were given.
#include <QHostAddress>
#include <QMetaType>
#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/changelog/osc.h"
#include "musical_ui/controllers/Sources/command_cue_ledger.h"
#include "musical_ui/controllers/Sources/cue_sender.h"
#include "musical_ui/controllers/Sources/osc_cue_metatype.h"
#include "player_core/Sources/osc/player_osc_callback.h"

class Interface;

namespace zarn {

class ZarnPlayerOscCallback : public QObject, public PlayerOscCallback {
    Q_OBJECT
public:
    explicit ZarnPlayerOscCallback(unsigned short defaultPort);
    // Sends the cues already due; those whose delay has not passed are
    // dropped with the show they belong to.
    ~ZarnPlayerOscCallback() override;

    virtual void SetPlayer(std::shared_ptr<Interface> player);
    virtual void ResetPlayer();

    // Sends the cue's message after `delay` ms: a cue with an empty network
    // id is a command to this program, sent to the local host at the default
    // port while the program's own server listens; so does one whose
    // destination is that listening port on an address of this machine
    // (osc::IsThisProgram); any other goes to its network path. Nowhere, with one line on standard error, when the
    // change log has no path of that id, when the path's address or port
    // cannot be used, or when the text is no OSC message. While a player is
    // set, only when it plays. Returns at once.
    void ExecuteEvent(const CL::Osc& cue, unsigned int delay) override;
    // Sends a cue whose music the engine has already played: also when the
    // show halted since, for it was heard; ExecuteEvent sends only while
    // playing.
    void ExecuteHeardEvent(const CL::Osc& cue, unsigned int delay);
    // Sends cues heard together, back to back and in the order given. The
    // commands among them to this program are entered in the ledger with
    // the song they belong to (when known).
    void ExecuteHeardEvents(const std::vector<CL::Osc>& cues, unsigned int delay, const std::string& song = {});
    // Emits enqueueOscCommand.
    void EnqueueEvent(const CL::Osc& cue, unsigned int delay) override;
    // Emits enqueueOscCommands: the cues stay together on their way.
    void EnqueueEvents(const std::vector<CL::Osc>& cues, unsigned int delay) override;
    void EnqueueSongEvents(const std::vector<CL::Osc>& cues, unsigned int delay, const std::string& song) override;
    // Where the commands to this program are entered (null: nowhere).
    void SetCommandLedger(std::shared_ptr<CommandCueLedger> ledger) { commandLedger = std::move(ledger); }
    void SetDefaultDestinationPort(unsigned short port) override;
    // Whether this program's own OSC server listens at the default port.
    // When it does not, another program may hold that port, and a command
    // meant for this one must not reach it.
    void SetOwnServerListening(bool listening) { ownServerListening = listening; }

    unsigned short DefaultPort() const { return defaultPort; }

signals:
    void enqueueOscCommand(CL::Osc osc, uint32_t delay);
    // `song`: the song the cues belong to; empty when not known.
    void enqueueOscCommands(std::vector<CL::Osc> cues, uint32_t delay, std::string song);
    void OutgoingNotification();

private:
    // For the log: the cue's text, with its song and bar while a show is loaded.
    std::string DescribeCue(const CL::Osc& cue) const;
    // The cue's datagram, or nothing (said on standard error) when it cannot go.
    std::optional<CueDatagram> Datagram_(const CL::Osc& cue) const;

    std::shared_ptr<Interface> player;
    std::unique_ptr<CueSender> sender;
    QHostAddress defaultAddress;
    unsigned short defaultPort = 0;
    bool ownServerListening = true;
    std::shared_ptr<CommandCueLedger> commandLedger;
};

}  // namespace zarn
