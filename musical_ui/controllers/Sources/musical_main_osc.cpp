// OSC in the main window: the incoming command server, the outgoing cues
// kept while playback is halted, and the OSC manager's settings.
#include <QFileInfo>
#include <QStringList>
#include <exception>
#include <iostream>
#include <set>
#include <stdexcept>
#include <utility>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/common/damaged_copy.h"
#include "kit/log_text.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "engine/play/sync_link.h"
#include "musical_ui/controllers/Sources/main_backup_link.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/show_osc_cues.h"
#include "musical_ui/controllers/Sources/zarn_osc_callbacks.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/cue_text.h"
#include "zarn_osc/Sources/listen_port.h"
#include "zarn_osc/Sources/osc_server.h"
#include "zarn_osc/Sources/sender_policy.h"
#include "zarn_osc/Sources/udp_destination.h"

namespace zarn::qt {
namespace {

// Why a cue's destination id names no destination: by the name it had when
// the operator has only just deleted it, else by the id the cue holds.
QString MissingDestinationText(const std::string& networkId, const CL::NetworkPathVectorT& formerNetworks) {
    for (const CL::NetworkPath& former : formerNetworks) {
        if (former.NetworkId() == networkId) {
            return QStringLiteral("its destination \"%1\" was deleted.").arg(QString::fromStdString(former.Name()));
        }
    }
    // The id alone means nothing to the operator, who never sees ids.
    return QStringLiteral("its destination is missing: it was deleted, or the change-log file was edited by hand "
                          "(destination id \"%1\").")
        .arg(QString::fromStdString(networkId));
}

// The line under the banner while incoming OSC is off because the listening
// port cannot be opened, and the message after an OK that leaves it off:
// what stops working, what does not, and what to do.
QString IncomingOscOffLine(const std::string& bindFailure) {
    QString reason = QString::fromStdString(bindFailure).trimmed();
    if (!reason.endsWith(QLatin1Char('.'))) reason += QLatin1Char('.');
    return QStringLiteral("Incoming OSC commands OFF: %1 Cues to OSC destinations are still sent; commands to this "
                          "program (cues without a destination) are not. Choose a free port in the OSC Manager.")
        .arg(reason);
}

// The destinations an OK could not keep because no show is loaded: they
// live in a show's event log, while the settings file belongs to the
// program. Empty when the window held none.
std::string DestinationsNotKeptText(const CL::NetworkPathVectorT& networks, bool settingsSaved) {
    if (networks.empty()) return {};
    std::string names;
    for (const CL::NetworkPath& network : networks) {
        names += (names.empty() ? "\"" : ", \"") + network.Name() + "\"";
    }
    const bool one = networks.size() == 1;
    return std::string(settingsSaved ? "The OSC settings were saved. " : "") +
           (one ? "The destination " : "The destinations ") + names + (one ? " was" : " were") +
           " not kept: destinations belong to a show's event log, and no show is loaded. Once a show is loaded, add " +
           (one ? "it" : "them") + " again in the OSC Manager.";
}

}  // namespace

void MusicalMainController::ReadOscSettings() {
    const std::string path = GetOscSettingsPath().toStdString();
    if (!QFileInfo::exists(QString::fromStdString(path))) return;
    // OK in the OSC manager writes this file: the operator hears of the
    // damage now, and its bytes are kept before that can happen.
    if (std::string problem = oscSettings.Read(path); !problem.empty()) {
        // The reader's words for a folder are the library's; say what it is.
        if (QFileInfo(QString::fromStdString(path)).isDir()) problem = "it is a folder, not a file";
        onError(DamagedFileNotice("The OSC settings file", path, problem,
                                  "OSC starts with its default settings (listening port " +
                                      std::to_string(oscSettings.oscListenPort) + ")",
                                  KeepDamagedCopy(path)),
                kDamagedSettingsTitle);
    }
}

void MusicalMainController::StartOscServer() {
    if (!product->oscFeatureEnabled) return;
    DropOscServer_();
    try {
        PassCueDefaultPort();
        ListenForOsc(oscSettings);
        ShowIncomingOscState({});
    } catch (const std::exception& error) {
        DropOscServer_();
        ShowIncomingOscState(error.what());
        onError(error.what(), "OSC Server Error");
    }
}

void MusicalMainController::TellCueSenderWhetherListening() {
    if (playerOscCallback) playerOscCallback->SetOwnServerListening(oscServer != nullptr);
}

void MusicalMainController::ShowIncomingOscState(const std::string& bindFailure) {
    // Commands to this program go out only while its own server listens.
    TellCueSenderWhetherListening();
    const bool off = product->oscFeatureEnabled && !oscServer && !bindFailure.empty();
    SetRootProperty("oscOffLine", off ? IncomingOscOffLine(bindFailure) : QString());
}

MusicalMainController::OscSendProblems MusicalMainController::FindOscSendProblems(
    const CL::NetworkPathVectorT& formerNetworks) {
    OscSendProblems problems;
    if (!product->oscFeatureEnabled || !player) return problems;
    CL::NetworkPathVectorT networks;
    try {
        networks = player->GetNetworks();
    } catch (const std::exception& error) {
        std::cerr << "Unable to read the OSC network destinations: " << error.what() << std::endl;
        return problems;
    }
    // One line per destination: its name, what was stored, and why.
    std::set<std::string> ids;
    for (const CL::NetworkPath& path : networks) {
        ids.insert(path.NetworkId());
        const QString ip = QString::fromStdString(path.IpAddress());
        const QString problem = osc::DestinationProblem(ip, path.Port());
        if (problem.isEmpty()) continue;
        problems.destinations << QStringLiteral("\"%1\" (address \"%2\", port %3) cannot be used: %4")
                        .arg(QString::fromStdString(path.Name()), ip, QString::number(path.Port()), problem);
    }
    // One line per cue that can never be sent: where it is and why. A cue
    // with no destination is a command to this program.
    try {
        for (const ShowOscCue& found : ShowOscCues(*player)) {
            const CL::OscProperties properties = found.cue->osc_properties();
            const QString text = QString::fromStdString(properties.Message());
            QString why = osc::CueTextProblem(text);
            if (why.isEmpty() && !properties.NetworkId().empty() && !ids.count(properties.NetworkId())) {
                why = MissingDestinationText(properties.NetworkId(), formerNetworks);
            }
            if (why.isEmpty()) continue;
            const std::string bar = player->GetBarString(found.songNumber, found.cue->abs_time());
            problems.cues << QStringLiteral("Song %1 (%2), bar %3: \"%4\": %5")
                                 .arg(QString::fromStdString(found.songNumber), QString::fromStdString(found.songName),
                                      QString::fromStdString(bar), text, why);
        }
    } catch (const std::exception& error) {
        std::cerr << "Unable to read the OSC cues: " << error.what() << std::endl;
    }
    return problems;
}

QString MusicalMainController::OscSendProblemsText(const OscSendProblems& problems, std::string& title) {
    // One message for all of them: never a dialog per problem.
    QStringList text;
    const QStringList& unusable = problems.destinations;
    if (!unusable.isEmpty()) {
        text << (unusable.size() == 1 ? QStringLiteral("The OSC destination %1\n\nIts cues are not sent. Correct it "
                                                       "in the OSC Manager.")
                                            .arg(unusable.front())
                                      : QStringLiteral("These OSC destinations:\n%1\n\nTheir cues are not sent. "
                                                       "Correct them in the OSC Manager.")
                                            .arg(unusable.join(QLatin1Char('\n'))));
    }
    if (!problems.cues.isEmpty()) {
        // A long list would push the dialog's buttons off the screen.
        constexpr qsizetype kShown = 15;
        QStringList shown = problems.cues.mid(0, kShown);
        if (problems.cues.size() > kShown) {
            shown << QStringLiteral("... and %1 more.").arg(problems.cues.size() - kShown);
            for (const QString& cue : problems.cues.mid(kShown)) {
                std::cerr << "OSC cue never sent: " << kit::EscapeForLog(cue.toStdString()) << std::endl;
            }
        }
        text << (problems.cues.size() == 1 ? QStringLiteral("This OSC cue is never sent:\n%1\n\nGive it a "
                                                            "destination or correct its text in the OSC cue tool.")
                                           : QStringLiteral("These OSC cues are never sent:\n%1\n\nGive them a "
                                                            "destination or correct their text in the OSC cue tool."))
                    .arg(shown.join(QLatin1Char('\n')));
    }
    title = !problems.cues.isEmpty() ? "OSC Cues Not Sent"
            : unusable.size() == 1  ? "OSC Destination Unusable"
                                    : "OSC Destinations Unusable";
    return text.join(QStringLiteral("\n\n"));
}

void MusicalMainController::ReportUnusableOscDestinations() {
    std::string title;
    const QString text = OscSendProblemsText(FindOscSendProblems(), title);
    // Cue texts come from the file: shown as they are, never as markup.
    if (!text.isEmpty()) onError(PlainTextForDialog(text.toStdString()), title);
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
        DropOscServer_();
        if (player) player->DoOscProcessing(false);
        return;
    }
    // Cues to a destination go out whether or not the port below binds:
    // each one is sent from a socket of its own. Only the operator's switch
    // stops them.
    if (player) player->DoOscProcessing(true);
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
    if (oscServer && oscServer->port() == port) DropOscServer_();
    ZarnOscCallbacks* commands = nullptr;
    std::unique_ptr<osc::OscServer> server = MakeOscServer(port, settings, &commands);
    oscServer = std::move(server);
    oscCommands = commands;
    HoldOscWhileLoading_();
    if (player) player->SetOscControlDefaultPort(port);
}

void MusicalMainController::DropOscServer_() {
    oscCommands = nullptr;
    oscServer.reset();
}

std::unique_ptr<osc::OscServer> MusicalMainController::MakeOscServer(unsigned short port,
                                                                     const osc::OscSettings& settings,
                                                                     ZarnOscCallbacks** made) {
    auto callbacks = std::make_unique<ZarnOscCallbacks>(player, showName.toStdString(), commandCueLedger);
    ZarnOscCallbacks* commands = callbacks.get();
    *made = commands;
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
    playerOscCallback->SetCommandLedger(commandCueLedger);
    TellCueSenderWhetherListening();
    ConnectPlayerOscCallback();
}

void MusicalMainController::ConnectPlayerOscCallback() {
    if (!playerOscCallback) return;
    // The engine emits on its clock's thread: queued to this one, also when
    // the clock runs on this thread, so no engine lock is held here.
    connect(playerOscCallback.get(), &ZarnPlayerOscCallback::enqueueOscCommand, this,
            &MusicalMainController::onEnqueueOscCommand,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
    connect(playerOscCallback.get(), &ZarnPlayerOscCallback::enqueueOscCommands, this,
            &MusicalMainController::onEnqueueOscCommands,
            static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::UniqueConnection));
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
    onEnqueueOscCommands({std::move(osc)}, delay, std::string());
}

void MusicalMainController::onEnqueueOscCommands(std::vector<CL::Osc> cues, uint32_t delay, std::string song) {
    try {
        // The engine hands cues over once their music is heard, and this runs
        // a moment later: a Pause, Stop or caesura hold in between must not
        // keep them back to go out at the next Play, wherever that starts.
        if (player) {
            if (playerOscCallback) SendHeardCues_(cues, delay, song);
            return;
        }
        // Without a player no song is known: a cue counts as the first song's.
        for (CL::Osc& cue : cues) pendingOscCues.push_back({std::move(cue), 0, std::string()});
    } catch (const std::exception& error) {
        std::cerr << "Unable to send OSC cue: " << error.what() << std::endl;
    }
}

void MusicalMainController::SendHeardCues_(const std::vector<CL::Osc>& cues, uint32_t delay,
                                           const std::string& song) {
    if (!mainBackupLink || !mainBackupLink->Session()) {
        playerOscCallback->ExecuteHeardEvents(cues, delay, song);
        return;
    }
    // Linked to another machine: each cue passes the link's gate, which holds
    // it back while this machine follows (the leader sends it).
    const std::string songNumber = song.empty() ? player->GetCurrentSongNumber() : song;
    for (const CL::Osc& cue : cues) {
        mainBackupLink->OfferCue(kestrun_play::CueKey(songNumber, cue),
                                 [callback = playerOscCallback, cue, delay, song] {
                                     callback->ExecuteHeardEvents({cue}, delay, song);
                                 });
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
    std::string bindFailure;
    std::string serverError;
    if (product->oscFeatureEnabled) {
        try {
            ListenForOsc(newSettings);
            oscSettings = newSettings;
            PassCueDefaultPort();
        } catch (const std::exception& error) {
            bindFailure = error.what();
            serverError = bindFailure;
            if (!serverError.empty() && serverError.back() == '.') serverError.pop_back();
            // Said as the line under the banner says it, which stays.
            serverError = oscServer ? serverError + ". OSC keeps listening on port " +
                                          std::to_string(oscServer->port()) + "."
                                    : IncomingOscOffLine(bindFailure).toStdString();
            // OSC is on: the operator said so, and cues to destinations go.
            // With no server running there is no working port to keep.
            if (!oscServer) oscSettings = newSettings;
            oscSettings.oscEnabled = true;
            PassCueDefaultPort();
        }
    } else {
        oscSettings = newSettings;
    }
    std::string saveError;
    std::string notKept;
    OscSendProblems newProblems;
    try {
        if (serverError.empty()) oscSettings.Write(GetOscSettingsPath().toStdString());
        CL::Editor* editor = player ? player->GetChangeLogEditor() : nullptr;
        if (!editor) {
            // Without a show only the program's own settings can be kept;
            // the operator hears of the destinations alone, and only when
            // there were some.
            notKept = DestinationsNotKeptText(newNetworks, serverError.empty());
        } else if (editor->GetNetworks() != newNetworks) {
            // An OK that changes no destination is no edit of the change log.
            const CL::NetworkPathVectorT formerNetworks = editor->GetNetworks();
            const OscSendProblems before = FindOscSendProblems(formerNetworks);
            editor->UpdateNetworks(newNetworks);
            ReloadChangeLogAfterOscEdit();
            // The cues this change left without a destination, named by the
            // destination the operator just deleted; the operator has heard
            // of the others.
            newProblems = FindOscSendProblems(formerNetworks);
            const auto known = [](const QStringList& old) {
                return [&old](const QString& line) { return old.contains(line); };
            };
            newProblems.destinations.removeIf(known(before.destinations));
            newProblems.cues.removeIf(known(before.cues));
        }
    } catch (const std::exception& error) {
        saveError = error.what();
    }
    ShowIncomingOscState(bindFailure);
    std::string problemsTitle;
    const std::string problems = OscSendProblemsText(newProblems, problemsTitle).toStdString();
    // One message with every failure: none hides another.
    std::string message = serverError;
    for (const std::string* part : {&std::as_const(saveError), &std::as_const(notKept), &problems}) {
        if (part->empty()) continue;
        message += (message.empty() ? "" : "\n\n") + *part;
    }
    if (message.empty()) return;
    onError(PlainTextForDialog(message), !serverError.empty() ? "OSC Server Error"
                     : !saveError.empty() ? "OSC Settings Failed to Save"
                     : !notKept.empty()   ? "OSC Destinations Not Kept"
                                          : problemsTitle);
}

void MusicalMainController::ShowOscManager_() {
    oscManagerController.reset();
    oscManagerController = std::make_unique<OscManagerController>(engine, oscSettings, player, qmlObject);
    emit controllerCreated(QStringLiteral("OscManager"), oscManagerController.get());
    connect(oscManagerController.get(), &OscManagerController::oscSettingsUpdated, this,
            &MusicalMainController::onOscSettingsUpdated_);
    connect(oscManagerController.get(), &QmlController::error, this, &MusicalMainController::onError);
    if (oscManagerController->GetQmlObject()) oscManagerController->SetVisible(true);
}

}  // namespace zarn::qt
