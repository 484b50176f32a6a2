// OSC in the main window: the incoming command server, the outgoing cues
// kept while playback is halted, and the OSC manager's settings.
#include <QFileInfo>
#include <QStringList>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/common/damaged_copy.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/zarn_osc_callbacks.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/listen_port.h"
#include "zarn_osc/Sources/osc_server.h"
#include "zarn_osc/Sources/sender_policy.h"
#include "zarn_osc/Sources/udp_destination.h"

namespace zarn::qt {

void MusicalMainController::ReadOscSettings() {
    const std::string path = GetOscSettingsPath().toStdString();
    if (!QFileInfo::exists(QString::fromStdString(path))) return;
    // OK in the OSC manager writes this file: the operator hears of the
    // damage now, and its bytes are kept before that can happen.
    if (const std::string problem = oscSettings.Read(path); !problem.empty()) {
        onError(DamagedFileNotice("The OSC settings file", path, problem,
                                  "OSC starts with its default settings (listening port " +
                                      std::to_string(oscSettings.oscListenPort) + ")",
                                  KeepDamagedCopy(path)),
                kDamagedSettingsTitle);
    }
}

void MusicalMainController::StartOscServer() {
    if (!product->oscFeatureEnabled) return;
    oscServer.reset();
    try {
        PassCueDefaultPort();
        ListenForOsc(oscSettings);
        ShowIncomingOscState({});
    } catch (const std::exception& error) {
        oscServer.reset();
        ShowIncomingOscState(error.what());
        onError(error.what(), "OSC Server Error");
    }
}

void MusicalMainController::ShowIncomingOscState(const std::string& bindFailure) {
    QString reason;
    if (product->oscFeatureEnabled && !oscServer && !bindFailure.empty()) {
        reason = QString::fromStdString(bindFailure).trimmed();
        if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    }
    SetRootProperty("oscOffReason", reason);
}

void MusicalMainController::ReportUnusableOscDestinations() {
    if (!product->oscFeatureEnabled || !player) return;
    CL::NetworkPathVectorT networks;
    try {
        networks = player->GetNetworks();
    } catch (const std::exception& error) {
        std::cerr << "Unable to read the OSC network destinations: " << error.what() << std::endl;
        return;
    }
    // One line per destination: its name, what was stored, and why.
    QStringList unusable;
    for (const CL::NetworkPath& path : networks) {
        const QString ip = QString::fromStdString(path.IpAddress());
        const QString problem = osc::DestinationProblem(ip, path.Port());
        if (problem.isEmpty()) continue;
        unusable << QStringLiteral("\"%1\" (address \"%2\", port %3) cannot be used: %4")
                        .arg(QString::fromStdString(path.Name()), ip, QString::number(path.Port()), problem);
    }
    if (unusable.isEmpty()) return;
    const QString message =
        unusable.size() == 1
            ? QStringLiteral("The OSC destination %1\n\nIts cues are not sent. Correct it in the OSC Manager.")
                  .arg(unusable.front())
            : QStringLiteral("These OSC destinations:\n%1\n\nTheir cues are not sent. Correct them in the OSC "
                             "Manager.")
                  .arg(unusable.join(QLatin1Char('\n')));
    onError(message.toStdString(), unusable.size() == 1 ? "OSC Destination Unusable" : "OSC Destinations Unusable");
}

void MusicalMainController::PassCueDefaultPort() {
    // Cues without a destination go to this program's own listening port,
    // whether or not it listens at the moment.
    if (player && osc::ListenPortProblem(oscSettings.oscListenPort).isEmpty()) {
        player->SetOscControlDefaultPort(static_cast<unsigned short>(oscSettings.oscListenPort));
    }
}

void MusicalMainController::ListenForOsc(const osc::OscSettings& settings) {
    if (!settings.oscEnabled) {
        oscServer.reset();
        if (player) player->DoOscProcessing(false);
        return;
    }
    // A port is 16 bits: a larger number must not quietly open another port.
    const QString problem = osc::ListenPortProblem(settings.oscListenPort);
    if (!problem.isEmpty()) {
        throw std::runtime_error("Unable to bind to OSC server port " + std::to_string(settings.oscListenPort) +
                                 ": " + problem.toStdString());
    }
    const auto port = static_cast<unsigned short>(settings.oscListenPort);
    // The running server's own port is closed to be bound again; any other
    // port is bound before the running server closes, so a refusal leaves
    // the commands arriving where they did.
    if (oscServer && oscServer->port() == port) oscServer.reset();
    std::unique_ptr<osc::OscServer> server = MakeOscServer(port, settings);
    oscServer = std::move(server);
    if (player) {
        player->SetOscControlDefaultPort(port);
        player->DoOscProcessing(true);
    }
}

std::unique_ptr<osc::OscServer> MusicalMainController::MakeOscServer(unsigned short port,
                                                                     const osc::OscSettings& settings) {
    auto callbacks = std::make_unique<ZarnOscCallbacks>(player, showName.toStdString());
    ZarnOscCallbacks* commands = callbacks.get();
    connect(commands, &ZarnOscCallbacks::FadeRequested, this, [this](float ms) { Fade_(static_cast<int>(ms)); });
    connect(commands, &ZarnOscCallbacks::FadeToRequested, this,
            [this](float ms, float volume, bool) { FadeTo_(static_cast<int>(ms), volume); });
    connect(commands, &ZarnOscCallbacks::Notification, this, &MusicalMainController::HighlightOscNotice);
    connect(commands, &ZarnOscCallbacks::RequestPlayQueudOscEvents, this,
            &MusicalMainController::PlayQueuedOscEvents);
    connect(commands, &ZarnOscCallbacks::NextMarkerRequested, this, [this] {
        SeekNextMarkerRequested_();
        onClearOscQueue();
    });
    connect(commands, &ZarnOscCallbacks::PrevMarkerRequested, this, [this] {
        SeekPrevMarkerRequested_();
        onClearOscQueue();
    });
    connect(commands, &ZarnOscCallbacks::PrevBarRequested, this, [this] {
        SeekPrevBarRequested_();
        onClearOscQueue();
    });
    connect(commands, &ZarnOscCallbacks::NextBarRequested, this, [this] {
        SeekNextBarRequested_();
        onClearOscQueue();
    });
    connect(commands, &ZarnOscCallbacks::PlayheadJumpRequested, this, &MusicalMainController::JumpPlayheadByTicks_);
    return std::make_unique<osc::OscServer>(port, std::move(callbacks),
                                            osc::SenderPolicy::ForSettings(settings.oscAllowedSenders));
}

void MusicalMainController::MakePlayerOscCallback() {
    playerOscCallback.reset();
    if (!product->oscFeatureEnabled) return;
    // The settings are read before the first load, so the default
    // destination is the listening port from the start.
    const int port = osc::ListenPortProblem(oscSettings.oscListenPort).isEmpty() ? oscSettings.oscListenPort
                                                                                  : osc::OscSettings().oscListenPort;
    playerOscCallback = std::make_shared<ZarnPlayerOscCallback>(static_cast<unsigned short>(port));
    ConnectPlayerOscCallback();
}

void MusicalMainController::ConnectPlayerOscCallback() {
    if (!playerOscCallback) return;
    // The flow control emits on the engine's thread: queued to this one.
    connect(playerOscCallback.get(), &ZarnPlayerOscCallback::enqueueOscCommand, this,
            &MusicalMainController::onEnqueueOscCommand, Qt::UniqueConnection);
    connect(playerOscCallback.get(), &ZarnPlayerOscCallback::OutgoingNotification, this,
            &MusicalMainController::HighlightOscOutgoingNotice, Qt::UniqueConnection);
}

void MusicalMainController::ConnectOscMenu() {
    if (!menuController) return;
    ResponsiveMenuController* menu = menuController.get();
    if (product->oscFeatureEnabled) {
        ConnectByName(menu, SIGNAL(oscManagerClicked()), this, SLOT(ShowOscManager_()));
    }
    // After the jump or seek the menu asked for: cues kept for the old place go.
    ConnectByName(menu, SIGNAL(JumpToBarStartRequested()), this, SLOT(onClearOscQueue()));
    ConnectByName(menu, SIGNAL(SeekNextMarkerRequested()), this, SLOT(onClearOscQueue()));
    ConnectByName(menu, SIGNAL(SeekPrevMarkerRequested()), this, SLOT(onClearOscQueue()));
    ConnectByName(menu, SIGNAL(SeekNextBarRequested()), this, SLOT(onClearOscQueue()));
    ConnectByName(menu, SIGNAL(SeekPrevBarRequested()), this, SLOT(onClearOscQueue()));
}

void MusicalMainController::ReloadChangeLogAfterOscEdit() {
    // The flow control rebuilds from the change log, so cues reach the new
    // destinations; the change log now differs from the saved and shared one.
    player->LoadNewChangeLog();
    // Through the edit controller, so the edit bar and the menu offer Save.
    if (editController) {
        editController->MarkChangeLogEdited();
    } else if (editModel) {
        editModel->SetChangeLogNeedsSave(true);
        editModel->SetChangeLogNeedsUpload(true);
    }
}

void MusicalMainController::onEnqueueOscCommand(CL::Osc osc, uint32_t delay) {
    try {
        if (player && player->GetIsPlaying()) {
            if (playerOscCallback) playerOscCallback->ExecuteEvent(osc, delay);
            return;
        }
        pendingOscCues.push_back({osc, 0, player ? player->GetCurrentSongNumber() : std::string()});
    } catch (const std::exception& error) {
        std::cerr << "Unable to send OSC cue: " << error.what() << std::endl;
    }
}

void MusicalMainController::PlayQueuedOscEvents() {
    if (!player || !playerOscCallback) return;
    try {
        while (!pendingOscCues.empty()) {
            const PendingOscCue entry = pendingOscCues.front();
            pendingOscCues.erase(pendingOscCues.begin());
            const Interface::SongNameMap songs = player->GetSongNamesBySongNumber();
            const std::string firstSong = songs.empty() ? std::string() : songs.begin()->first;
            const std::string current = player->GetCurrentSongNumber();
            if (entry.songNumber == current || (entry.songNumber.empty() && current == firstSong)) {
                playerOscCallback->ExecuteEvent(entry.cue, entry.delay);
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "Unable to send OSC cue: " << error.what() << std::endl;
    }
}

void MusicalMainController::onClearOscQueue() { pendingOscCues.clear(); }

void MusicalMainController::onOscSettingsUpdated_(osc::OscSettings newSettings,
                                                  CL::NetworkPathVectorT& newNetworks) {
    // The new port is taken only once it is bound; until then the running
    // server, the settings and their file keep the port that works.
    std::string serverError;
    if (product->oscFeatureEnabled) {
        try {
            ListenForOsc(newSettings);
            oscSettings = newSettings;
            PassCueDefaultPort();
        } catch (const std::exception& error) {
            serverError = error.what();
            if (!serverError.empty() && serverError.back() == '.') serverError.pop_back();
            serverError += oscServer ? ". OSC keeps listening on port " + std::to_string(oscServer->port()) + "."
                                     : ". Incoming OSC stays off.";
        }
    } else {
        oscSettings = newSettings;
    }
    std::string saveError;
    try {
        if (serverError.empty()) oscSettings.Write(GetOscSettingsPath().toStdString());
        CL::Editor* editor = player ? player->GetChangeLogEditor() : nullptr;
        if (!editor) throw std::runtime_error("No show is loaded.");
        // An OK that changes no destination is no edit of the change log.
        if (editor->GetNetworks() != newNetworks) {
            editor->UpdateNetworks(newNetworks);
            ReloadChangeLogAfterOscEdit();
        }
    } catch (const std::exception& error) {
        saveError = error.what();
    }
    ShowIncomingOscState(serverError);
    // One message with both failures: neither hides the other.
    if (!serverError.empty()) {
        onError(saveError.empty() ? serverError : serverError + "\n\n" + saveError, "OSC Server Error");
    } else if (!saveError.empty()) {
        onError(saveError, "OSC Settings Failed to Save");
    }
}

void MusicalMainController::ShowOscManager_() {
    oscManagerController.reset();
    oscManagerController = std::make_unique<OscManagerController>(engine, oscSettings, player, qmlObject);
    emit controllerCreated(QStringLiteral("OscManager"), oscManagerController.get());
    connect(oscManagerController.get(), &OscManagerController::oscSettingsUpdated, this,
            &MusicalMainController::onOscSettingsUpdated_);
    if (oscManagerController->GetQmlObject()) oscManagerController->SetVisible(true);
}

}  // namespace zarn::qt
