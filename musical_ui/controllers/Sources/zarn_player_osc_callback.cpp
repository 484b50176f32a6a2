#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"

#include <QString>
#include <chrono>
#include <exception>
#include <iostream>

#include "core/Sources/changelog/network_path.h"
#include "kit/log_text.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/cue_text.h"
#include "zarn_osc/Sources/osc_text_encoder.h"
#include "zarn_osc/Sources/own_destination.h"
#include "zarn_osc/Sources/udp_destination.h"

namespace zarn {
namespace {

const int kOscMetaTypeId = qRegisterMetaType<CL::Osc>("CL::Osc");
const int kOscListMetaTypeId = qRegisterMetaType<std::vector<CL::Osc>>("std::vector<CL::Osc>");
const int kStringMetaTypeId = qRegisterMetaType<std::string>("std::string");

}  // namespace

ZarnPlayerOscCallback::ZarnPlayerOscCallback(unsigned short defaultPort_)
    : sender(std::make_unique<CueSender>([this] { emit OutgoingNotification(); })),
      defaultAddress(QHostAddress::LocalHost),
      defaultPort(defaultPort_) {
    (void)kOscMetaTypeId;
    (void)kOscListMetaTypeId;
    (void)kStringMetaTypeId;
}

ZarnPlayerOscCallback::~ZarnPlayerOscCallback() {
    // The sender emits through this object: it must end before it goes.
    sender.reset();
}

void ZarnPlayerOscCallback::SetPlayer(std::shared_ptr<Interface> player_) { player = std::move(player_); }

void ZarnPlayerOscCallback::ResetPlayer() { player.reset(); }

void ZarnPlayerOscCallback::EnqueueEvent(const CL::Osc& cue, unsigned int delay) {
    emit enqueueOscCommand(cue, delay);
}

void ZarnPlayerOscCallback::EnqueueEvents(const std::vector<CL::Osc>& cues, unsigned int delay) {
    emit enqueueOscCommands(cues, delay, std::string());
}

void ZarnPlayerOscCallback::EnqueueSongEvents(const std::vector<CL::Osc>& cues, unsigned int delay,
                                              const std::string& song) {
    emit enqueueOscCommands(cues, delay, song);
}

void ZarnPlayerOscCallback::SetDefaultDestinationPort(unsigned short port) { defaultPort = port; }

std::string ZarnPlayerOscCallback::DescribeCue(const CL::Osc& cue) const {
    std::string where;
    if (player) {
        // Only for the log: a cue is still named without its place.
        try {
            const std::string song = player->GetCurrentSongNumber();
            where = " (song " + song + ", bar " + player->GetBarString(song, cue.abs_time()) + ")";
        } catch (const std::exception&) {
            where.clear();
        }
    }
    return "OSC cue \"" + kit::EscapeForLog(cue.osc_properties().Message()) + "\"" + kit::EscapeForLog(where);
}

void ZarnPlayerOscCallback::ExecuteEvent(const CL::Osc& cue, unsigned int delay) {
    if (player && !player->GetIsPlaying()) return;
    ExecuteHeardEvent(cue, delay);
}

void ZarnPlayerOscCallback::ExecuteHeardEvent(const CL::Osc& cue, unsigned int delay) {
    ExecuteHeardEvents({cue}, delay);
}

void ZarnPlayerOscCallback::ExecuteHeardEvents(const std::vector<CL::Osc>& cues, unsigned int delay,
                                               const std::string& song) {
    std::vector<CueDatagram> datagrams;
    datagrams.reserve(cues.size());
    for (const CL::Osc& cue : cues) {
        std::optional<CueDatagram> datagram = Datagram_(cue);
        if (!datagram) continue;
        if (commandLedger && !song.empty() && datagram->command) {
            commandLedger->Expect(osc::EncodeOscText(datagram->text), song);
        }
        datagrams.push_back(std::move(*datagram));
    }
    sender->SendAt(CueSender::Clock::now() + std::chrono::milliseconds(delay), std::move(datagrams));
}

std::optional<CueDatagram> ZarnPlayerOscCallback::Datagram_(const CL::Osc& cue) const {
    const CL::OscProperties properties = cue.osc_properties();
    const QString text = QString::fromStdString(properties.Message());
    // A blank text is an unfinished cue: nothing to say about it.
    if (text.trimmed().isEmpty()) return std::nullopt;
    // A receiver drops anything else without a word.
    if (const QString problem = osc::CueTextProblem(text); !problem.isEmpty()) {
        std::cerr << DescribeCue(cue) << " not sent: " << kit::EscapeForLog(problem.toStdString()) << std::endl;
        return std::nullopt;
    }
    QHostAddress address = defaultAddress;
    quint16 port = defaultPort;
    const std::string& networkId = properties.NetworkId();
    if (networkId.empty()) {
        // A command to this program. Another program may hold the port.
        if (!ownServerListening) {
            std::cerr << DescribeCue(cue) << " not sent: it is a command to this program, whose OSC server is not "
                      << "listening on port " << defaultPort << "." << std::endl;
            return std::nullopt;
        }
        return CueDatagram{text, address, port, true};
    } else {
        if (!player) {
            std::cerr << DescribeCue(cue) << " not sent: no show is loaded to find its OSC destination \""
                      << kit::EscapeForLog(networkId) << "\"." << std::endl;
            return std::nullopt;
        }
        // A destination that cannot be found or reached is never replaced by
        // this program's own port: a "/zarn/stop" meant for a peer would stop
        // the show. The operator was told at the load.
        CL::NetworkPath path;
        try {
            path = player->GetNetwork(networkId);
        } catch (const std::exception& error) {
            std::cerr << DescribeCue(cue) << " not sent: its OSC destination \"" << kit::EscapeForLog(networkId)
                      << "\" is not among the show's destinations (" << kit::EscapeForLog(error.what()) << ")."
                      << std::endl;
            return std::nullopt;
        }
        const QString ip = QString::fromStdString(path.IpAddress());
        const QString problem = osc::DestinationProblem(ip, path.Port());
        if (!problem.isEmpty()) {
            std::cerr << DescribeCue(cue) << " not sent: the destination \"" << kit::EscapeForLog(path.Name())
                      << "\" cannot be used. " << kit::EscapeForLog(problem.toStdString()) << std::endl;
            return std::nullopt;
        }
        address = *osc::DestinationAddress(ip);
        port = static_cast<quint16>(path.Port());
        // A destination that is this program's own listening port (such as
        // "Kestrun") is this program: its cue is a command cue, which acts
        // for its own song, as a cue without a destination does. Decided
        // now, never stored: the cue keeps its destination.
        const std::optional<quint16> listening =
            ownServerListening ? std::optional<quint16>(defaultPort) : std::nullopt;
        if (osc::IsThisProgram(address, port, listening)) return CueDatagram{text, defaultAddress, defaultPort, true};
    }
    return CueDatagram{text, address, port, false};
}

}  // namespace zarn
