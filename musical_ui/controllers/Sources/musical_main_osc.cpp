// OSC in the main window: the incoming command server, the outgoing cues
// kept while playback is halted, and the OSC manager's settings.
#include <QFileInfo>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "core/Sources/changelog/editor.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/zarn_osc_callbacks.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/osc_server.h"
#include "zarn_osc/Sources/sender_policy.h"

namespace zarn::qt {

void MusicalMainController::ReadOscSettings() {
    const QString path = GetOscSettingsPath();
    if (QFileInfo::exists(path)) oscSettings.Read(path.toStdString());
}

void MusicalMainController::StartOscServer() {
    if (!product->oscFeatureEnabled) return;
    oscServer.reset();
    try {
        if (!oscSettings.oscEnabled) {
            if (player) player->DoOscProcessing(false);
            return;
        }
        // A port is 16 bits: a larger number must not quietly open another port.
        const int port = oscSettings.oscListenPort;
        if (port < 1 || port > 65535) {
            throw std::runtime_error("Unable to bind to OSC server port " + std::to_string(port) +
                                     ": the port must be between 1 and 65535");
        }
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
        connect(commands, &ZarnOscCallbacks::PlayheadJumpRequested, this,
                &MusicalMainController::JumpPlayheadByTicks_);
        const auto port16 = static_cast<unsigned short>(port);
        oscServer = std::make_unique<osc::OscServer>(port16, std::move(callbacks),
                                                     osc::SenderPolicy::ForSettings(oscSettings.oscAllowedSenders));
        if (player) {
            player->SetOscControlDefaultPort(port16);
            player->DoOscProcessing(true);
        }
    } catch (const std::exception& error) {
        oscServer.reset();
        onError(error.what(), "OSC Server Error");
    }
}

void MusicalMainController::MakePlayerOscCallback() {
    playerOscCallback.reset();
    if (!product->oscFeatureEnabled) return;
    playerOscCallback =
        std::make_shared<ZarnPlayerOscCallback>(static_cast<unsigned short>(oscSettings.oscListenPort));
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
    if (editModel) {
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
    try {
        newSettings.Write(GetOscSettingsPath().toStdString());
        CL::Editor* editor = player ? player->GetChangeLogEditor() : nullptr;
        if (!editor) throw std::runtime_error("No show is loaded.");
        editor->UpdateNetworks(newNetworks);
        ReloadChangeLogAfterOscEdit();
    } catch (const std::exception& error) {
        onError(error.what(), "OSC Settings Failed to Save");
    }
    oscSettings = newSettings;
    StartOscServer();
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
