// Shows in the main window: the Open Show, New Show and Import Show windows,
// and the switch from the show in the window to another show of the data
// folder. A switch checks the new show's folder first, asks about unsaved
// edits as a change-log load does, stops the old show's playback, makes the
// new show current and loads it through the start's own path; the program's
// settings (OSC, MIDI bindings, audio) stay.
#include <QDir>
#include <filesystem>
#include <iostream>

#include "current_show/Sources/current_show.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/dialog_text.h"
#include "musical_ui/controllers/Sources/import_show_controller.h"
#include "musical_ui/controllers/Sources/midi_commands_during_switch.h"
#include "musical_ui/controllers/Sources/midi_manager_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/new_show_controller.h"
#include "musical_ui/controllers/Sources/open_show_controller.h"
#include "musical_ui/controllers/Sources/show_catalogue.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/zarn_osc_callbacks.h"
#include "player_core/Sources/interface/interface.h"
#include "zarn_osc/Sources/osc_server.h"

namespace zarn::qt {
namespace {

std::string OpenQuestionText(const std::shared_ptr<ShowManager>& showManager, const std::string& showName) {
    std::string inUse;
    try {
        if (showManager) inUse = showManager->GetLogVersion();
    } catch (const std::exception&) {
        // The question still asks; it only names the log in use less exactly.
    }
    const std::string logInUse = inUse.empty() ? "the event log in use" : "the event log in use (v" + inUse + ")";
    return "You have unsaved changes to " + logInUse + ".  If you open the show \"" + showName +
           "\" now, they will be lost forever.\n\n\"Save and Open\" keeps them as a new local version first.";
}

}  // namespace

void MusicalMainController::ShowOpenShow_() {
    openShow.reset();
    openShow = std::make_unique<OpenShowController>(engine, GetDataDirectory().toStdString(), GetShowFolderName(),
                                                    qmlObject);
    emit controllerCreated(QStringLiteral("OpenShow"), openShow.get());
    connect(openShow.get(), &OpenShowController::OpenRequested, this, &MusicalMainController::OpenShowFolder_);
    connect(openShow.get(), &OpenShowController::NewShowRequested, this, &MusicalMainController::ShowNewShow_,
            Qt::QueuedConnection);
    connect(openShow.get(), &OpenShowController::ImportShowRequested, this, &MusicalMainController::ShowImportShow_,
            Qt::QueuedConnection);
    if (openShow->GetQmlObject()) openShow->SetVisible(true);
}

void MusicalMainController::ShowNewShow_() {
    newShow.reset();
    newShow = std::make_unique<NewShowController>(engine, GetDataDirectory().toStdString(), GetShowFolderName(),
                                                  qmlObject);
    emit controllerCreated(QStringLiteral("NewShow"), newShow.get());
    connect(newShow.get(), &NewShowController::ShowMade, this, &MusicalMainController::OpenShowFolder_,
            Qt::QueuedConnection);
    if (newShow->GetQmlObject()) newShow->SetVisible(true);
}

void MusicalMainController::ShowImportShow_() {
    importShow.reset();
    importShow = std::make_unique<ImportShowController>(engine, GetDataDirectory().toStdString(),
                                                        GetShowFolderName(), qmlObject);
    emit controllerCreated(QStringLiteral("ImportShow"), importShow.get());
    connect(importShow.get(), &ImportShowController::ShowImported, this, &MusicalMainController::OpenShowFolder_,
            Qt::QueuedConnection);
    if (importShow->GetQmlObject()) importShow->SetVisible(true);
}

void MusicalMainController::OpenShowFolder_(QString folderName) {
    if (LoadWaitsForAnswer_("Opening a show")) return;
    const std::string folder = folderName.toStdString();
    // Only a show of the data folder: one plain folder name.
    if (folder.empty() || folder == "." || folder == ".." || folder.find('/') != std::string::npos) {
        onError(PlainTextForDialog("\"" + folder + "\" is not the name of a show folder in the data folder."),
                "Show Not Opened");
        emit ShowOpened({});
        return;
    }
    const ShowFolderCheck check = CheckShowFolder(std::filesystem::path(GetDataDirectory().toStdString()) / folder);
    if (!check.ok()) {
        onError(PlainTextForDialog("The show folder \"" + folder + "\" was not opened. " + check.problem +
                                   (player ? "\n\nThe show that was open stays open." : "")),
                "Show Not Opened");
        emit ShowOpened({});
        return;
    }
    AskFirst_({OpenQuestionText(showManager, check.showName), QStringLiteral("Save and Open"),
               QStringLiteral("Open Without Saving")},
              [this, folder](const std::optional<cmn::ZARNVersion>&) { SwitchShow_(folder); });
}

void MusicalMainController::SwitchShow_(const std::string& folderName) {
    const ShowFolderCheck check = CheckShowFolder(std::filesystem::path(GetDataDirectory().toStdString()) / folderName);
    // Nothing changes when the new show cannot be made current.
    if (!MakeCurrentShow(GetDataDirectory().toStdString(), folderName, QString::fromStdString(check.showName),
                         QString::fromStdString(check.customerName))) {
        onError("The show \"" + check.showName + "\" was not opened: the file \"" +
                    QDir(GetDataDirectory()).filePath(QString::fromLatin1(kCurrentShowFileName)).toStdString() +
                    "\" could not be written." + (player ? " The show that was open stays open." : ""),
                "Show Not Opened");
        emit ShowOpened({});
        return;
    }
    // From here until the new player takes them, MIDI commands are said and
    // not carried out: a Play after the Stop below would start the old show.
    if (player) player->DetachMidiCommands();
    midiCommandsWhileLoading.emplace();
    // The old show is heard no more before anything of it goes.
    try {
        if (player && !player->IsStopped()) player->Stop();
    } catch (const std::exception& error) {
        std::cerr << "Stopping the player before the show switch failed: " << error.what() << std::endl;
    }
    onClearOscQueue();
    commandCueLedger->ShowClosed();
    // Windows that work on the old show's player go with it.
    ReleaseChangelogManager();
    audioManager.reset();
    midiManager.reset();
    openingFolder = folderName;
    LoadShow_();
}

void MusicalMainController::ReleaseShowWindows_() {
    openShow.reset();
    newShow.reset();
    importShow.reset();
}

void MusicalMainController::KeepOrStartOscServer_() {
    if (!oscServer || !oscCommands || !oscSettings.oscEnabled || !product->oscFeatureEnabled) {
        StartOscServer();
        return;
    }
    // Settings belong to the program: the new show listens where the old did.
    oscCommands->Retarget(player, showName.toStdString());
    if (player) player->DoOscProcessing(true);
    PassCueDefaultPort();
    ShowIncomingOscState({});
}

}  // namespace zarn::qt
