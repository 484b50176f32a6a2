// Loading the current show into the main window.
#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/Sources/changelog/editor.h"
#include "core/Sources/common/file_io.h"
#include "current_show/Sources/current_show.h"
#include "engine/Sources/kestrun/sound_font_choice.h"
#include "midi/Sources/fluidsynth/sound_font_preload.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/main_backup_link.h"
#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "musical_ui/controllers/Sources/show_read_failure.h"
#include "musical_ui/controllers/Sources/sound_font_loading.h"
#include "musical_ui/controllers/Sources/zarn_osc_callbacks.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "zarn_osc/Sources/osc_server.h"
#include "player_core/Sources/interface/interface.h"

namespace zarn::qt {
namespace {

// "<text> - <customer>", or the text alone for a show without a customer.
QString WithCustomer(const QString& text, const QString& customer) {
    return customer.isEmpty() ? text : text + QStringLiteral(" - ") + customer;
}

}  // namespace

void MusicalMainController::LoadShow_() {
    // A show still reading its SoundFont gives way: the read finishes on its
    // own and is let go, and that show's player is never made.
    if (soundFontLoading) supersededSoundFontLoadings.push_back(std::move(soundFontLoading));
    SetRootProperty("soundFontLoadingText", QString());
    // The manager window belongs to the old show. The server keeps its port
    // through the load: a command that arrives meanwhile waits in the socket
    // and acts on the new show; one already taken in is refused.
    oscManagerController.reset();
    if (oscCommands) oscCommands->Retarget(nullptr, {});
    // The old player goes before a new one is made: two engines never run
    // side by side.
    if (playerOscCallback) playerOscCallback->ResetPlayer();
    // The link goes with the old player: a new one links anew.
    if (mainBackupLink) mainBackupLink->Detach();
    if (showManager) showManager->Shutdown();
    SetRootProperty("visible", true);
    const QString data = GetDataDirectory();
    MakeDirectoryIfNeeded(data.toStdString());

    QString baseName = QStringLiteral("Export - ") + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // The launcher read the current show for the update check: the first
    // load takes that reading, so the file is read once.
    const CurrentShowReading reading =
        firstReading ? *std::exchange(firstReading, std::nullopt) : ReadCurrentShowWithReason(data.toStdString());
    const std::optional<CurrentShow>& show = reading.show;
    if (!show) {
        SetRootProperty("noShowText", QStringLiteral("No show is open. Open a show, make one from your MIDI or MusicXML files, "
                                                     "or import a show folder."));
        ReportNoCurrentShow_(reading);
        ShowOpenDone_();
        return;
    }
    currentShow = show;
    exportBaseName = WithCustomer(baseName + QStringLiteral(" - ") + show->showName, show->customerName);
    showName = show->showName;
    customerName = show->customerName;
    SetRootProperty("exportBaseName", exportBaseName);
    showFolder = show->showFolder;
    dataFolder = data.toStdString();

    DropEdit_();
    timelineController.reset();
    scoreViewController.reset();
    exportManager.reset();
    editModel.reset();
    outputPathsManager.reset();
    showManager.reset();
    if (player) player->Shutdown();
    player.reset();
    // A completion still queued from the old player's fade is not the new
    // player's.
    startedFade = {};

    // OSC stays off when the product has none; otherwise the settings keep
    // what the operator chose.
    if (!product->oscFeatureEnabled) oscSettings.oscEnabled = false;
    MakePlayerOscCallback();
    // The show's own SoundFont, if it brings one, before its synthesizer opens.
    ke2::SetShowSoundFont(showFolder);
    LoadShowSoundFont_();
}

void MusicalMainController::LoadShowSoundFont_() {
    const std::string path = ke2::SoundFontPlaying();
    if (path == midi_platform::FluidSynthOptions::kDefaultSoundFont) {
        OpenShowPlayer_(nullptr);
        return;
    }
    // A large SoundFont takes seconds to read: read on a worker, while the
    // window answers the operator and says what it loads. The show opens
    // once it is read; until then there is no player to act on.
    SetRootProperty("soundFontLoadingText",
                    QStringLiteral("Loading the show's SoundFont \"%1\"...")
                        .arg(QString::fromStdString(std::filesystem::path(path).filename().string())));
    soundFontLoading = std::make_unique<SoundFontLoading>(path);
    SoundFontLoading* loading = soundFontLoading.get();
    connect(loading, &SoundFontLoading::Finished, this, [this, loading] { SoundFontLoaded_(loading); });
    HoldOscWhileLoading_();
}

void MusicalMainController::HoldOscWhileLoading_() {
    if (oscServer) oscServer->HoldCommands(soundFontLoading != nullptr);
}

void MusicalMainController::SoundFontLoaded_(SoundFontLoading* loading) {
    // Inside its own signal: each read is deleted once the signal is done.
    if (loading != soundFontLoading.get()) {
        // The read of a show that gave way to another one.
        const auto kept = std::find_if(supersededSoundFontLoadings.begin(), supersededSoundFontLoadings.end(),
                                       [loading](const auto& superseded) { return superseded.get() == loading; });
        if (kept != supersededSoundFontLoadings.end()) {
            kept->release()->deleteLater();
            supersededSoundFontLoadings.erase(kept);
        }
        return;
    }
    std::unique_ptr<midi_platform::SoundFontPreload> preload = loading->Take();
    soundFontLoading.release()->deleteLater();
    SetRootProperty("soundFontLoadingText", QString());
    OpenShowPlayer_(std::move(preload));
}

void MusicalMainController::OpenShowPlayer_(std::unique_ptr<midi_platform::SoundFontPreload> soundFont) {
    const std::optional<CurrentShow>& show = currentShow;
    try {
        player = product->CreatePlayer(QString::fromStdString(showFolder), playerOscCallback);
    } catch (const std::exception& error) {
        // A show whose files do not read is bad input, not a fault of the
        // program: the window stays, without a show, and says why. A fault
        // of the program goes on to the crash log.
        if (!IsShowReadFailure(error)) throw;
        player.reset();
        SetRootProperty("noShowText", QStringLiteral("The show \"%1\" could not be opened. Open another show, make "
                                                     "one from your MIDI or MusicXML files, or import a show folder.")
                                          .arg(show->showName));
        ReportShowNotLoaded_(*show, error);
        ConnectQmlSignals();
        ShowOpenDone_();
        return;
    }
    // The player has opened the SoundFont: the read-ahead copy can go.
    soundFont.reset();
    if (playerOscCallback) playerOscCallback->SetPlayer(player);
    if (mainBackupLink) mainBackupLink->Attach(player);
    SetRootProperty("noShowText", QString());
    if (const std::string problem = player->GetMidiCommandsLoadProblem(); !problem.empty()) {
        onError(problem, kDamagedSettingsTitle);
    }
    showManager = std::make_shared<ShowManager>(player);
    // The timeline and edit controllers will share it; made here so the song
    // log of the current song is selected for editing at every load.
    editModel = std::make_shared<EditModel>(showManager, product->oscFeatureEnabled);
    MakeTimeline_(editModel);
    MakeEdit_(editModel);

    SetRootProperty("title", WithCustomer(product->productName + QStringLiteral(" - ") + show->showName,
                                          show->customerName));
    MakeOutputPathsManager();
    MakeScoreView_();
    UpdateEditingEnabled();
    ReportSkippedChangeLogs_();
    ReportUnusableOscDestinations();
    ReportShowSfxProblems_();
    ReportSoundFontProblem_();
    ShowOutputState_(false);
    LoadAndDisplayAlbumArtwork_();
    // The banner shows the first song's title, position, key and tempo before
    // anything plays: the player sends them only as they change.
    player->UpdateOnce();
    ConnectQmlSignals();
    // The first load runs before the window is wired: construction starts
    // the server and applies the stored audio settings once it is.
    if (qmlWired) {
        KeepOrStartOscServer_();
        try {
            ApplyStoredAudioToPlayer_();
        } catch (const std::exception& error) {
            onError(error.what(), "Error Setting Audio");
        }
    }
    ShowOpenDone_();
}

void MusicalMainController::ShowOpenDone_() {
    // MIDI commands act on the new player from here, or on none; OSC
    // commands that waited meanwhile act now.
    midiCommandsWhileLoading.reset();
    HoldOscWhileLoading_();
    if (const std::optional<std::string> opened = std::exchange(openingFolder, std::nullopt)) {
        emit ShowOpened(player ? QString::fromStdString(*opened) : QString());
    }
}

void MusicalMainController::UpdateEditingEnabled() {
    bool readOnly = false;
    try {
        CL::Editor* editor = player ? player->GetChangeLogEditor() : nullptr;
        if (!editor) throw std::logic_error("no change-log editor");
        readOnly = editor->ChangelogIsReadOnly();
    } catch (const std::exception&) {
        SetAdminPermission(false);
        return;
    }
    SetAdminPermission(!readOnly);
    if (readOnly) {
        onError(
            "This show's data requires a newer version of this application. You can still play the music, but "
            "editing is unavailable until you upgrade the application to its latest version.",
            "Upgrade to Edit");
    }
}

void MusicalMainController::LoadAndDisplayAlbumArtwork_() {
    if (!product->albumArtEnabled) return;
    // The show folder is the data folder joined with the show's folder name.
    const QString path = QString::fromStdString(showFolder) + "/" + "AlbumArtwork.jpg";
    if (QFileInfo::exists(path)) {
        SetRootProperty("albumArtImageUrl", QUrl::fromLocalFile(path));
    } else {
        qDebug() << "Artwork file not found at:" << path;
        SetRootProperty("albumArtImageUrl", QUrl());
        SetRootProperty("showAlbumArtImage", false);
    }
}

}  // namespace zarn::qt
