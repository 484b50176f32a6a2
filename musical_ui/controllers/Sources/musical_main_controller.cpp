/*
 * Builds, wires and takes down the main window's controller, and brings the stored audio settings
 * to its player. Construction registers for player events first, then loads the show, and only
 * afterwards makes the about box and menu and connects the signals, since the connections need
 * those objects. A shared guard holds a pointer to the controller that is cleared under a mutex,
 * so a late call from another thread finds nothing to act on. Teardown first silences what can
 * still call in, then stops the player, then releases the children in a set order. Settings that
 * cannot be read end in a message, and the window still comes up.
 */
#include "musical_ui/controllers/Sources/musical_main_controller.h"
#include "musical_ui/controllers/Sources/main_backup_controller.h"
#include "musical_ui/controllers/Sources/main_backup_link.h"
#include "musical_ui/controllers/Sources/sound_font_loading.h"
#include "musical_ui/controllers/Sources/timeline_controller.h"

#include "musical_ui/controllers/Sources/audio_manager_controller.h"
#include "musical_ui/controllers/Sources/changelog_manager_controller.h"
#include "musical_ui/controllers/Sources/edit_controller.h"
#include "musical_ui/controllers/Sources/edit_tool_controller.h"
#include "musical_ui/controllers/Sources/midi_manager_controller.h"
#include "musical_ui/controllers/Sources/output_paths_manager_controller.h"
#include "musical_ui/controllers/Sources/export_manager.h"
#include "musical_ui/controllers/Sources/score_view_controller.h"
#include "musical_ui/controllers/Sources/import_show_controller.h"
#include "musical_ui/controllers/Sources/new_show_controller.h"
#include "musical_ui/controllers/Sources/open_show_controller.h"
#include "musical_ui/controllers/Sources/stems_window_controller.h"

#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QSettings>
#include <QVariantMap>
#include <exception>
#include <iostream>
#include <stdexcept>

#include "core/Sources/common/damaged_copy.h"
#include "core/Sources/notifications/event_observer.h"
#include "midi/Sources/platform/output_problem.h"
#include "musical_ui/Sources/app_settings.h"
#include "musical_ui/Sources/player_factory.h"
#include "musical_ui/controllers/Sources/edit_model.h"
#include "musical_ui/controllers/Sources/osc_manager_controller.h"
#include "musical_ui/controllers/Sources/player_event_display.h"
#include "musical_ui/controllers/Sources/volume_refusal.h"
#include "musical_ui/controllers/Sources/zarn_player_osc_callback.h"
#include "zarn_osc/Sources/osc_server.h"
#include "musical_ui/controllers/Sources/qml_invoke.h"
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"
#include "musical_ui/controllers/Sources/show_manager.h"
#include "player_core/Sources/interface/interface.h"
#include "qml/com/tallowmere/zarn_ui/about_window_controller.h"
#include "qml/com/tallowmere/zarn_ui/dialog_controller.h"
#include "qml/com/tallowmere/zarn_ui/input_dialog_controller.h"
#include "zarn_paths/paths.h"

namespace zarn::qt {
namespace {

const QUrl kMainWindowUrl(QStringLiteral("qrc:/qt/qml/com/tallowmere/musical_ui/qml/MusicalMain.qml"));

// These go to the base constructor instead of through SetRootProperty, which can do nothing until
// qmlObject exists. The keys must match property names of the QML root letter for letter.
QVariantMap InitialProperties(const PlayerFactory& product) {
    return {{QStringLiteral("showAlbumArtImage"), product.albumArtEnabled},
            {QStringLiteral("showFade"), product.fadeEnabled}};
}

}  // namespace

// Without a reading from the launcher, the first load reads the current show from its file.
MusicalMainController::MusicalMainController(QQmlApplicationEngine* engine_, PlayerFactory* product_)
    : MusicalMainController(engine_, product_, std::nullopt) {}

// The base class is built before the members, so its arguments use the parameter product_, not the
// member product, which is not yet set. The factory must not be null, as it is dereferenced right
// here.
MusicalMainController::MusicalMainController(QQmlApplicationEngine* engine_, PlayerFactory* product_,
                                             std::optional<CurrentShowReading> reading)
    : QmlController(engine_, kMainWindowUrl, nullptr, true, InitialProperties(*product_)),
      product(product_),
      firstReading(std::move(reading)) {
    // Set before the callback is registered: from that moment events can arrive, and queued calls
    // find the controller only through this pointer.
    guard->controller = this;
    notify::EventObserver::SetCallbackFunc(&MusicalMainController::PlayerEventCallback, this);
    RegisterPlayerEvents();
    try {
        SetRootProperty("showMixer", product->mixerEnabled);
        SetRootProperty("showScore", product->scoreEnabled);
        // Before the first load: its cue sender takes the listening port.
        ReadOscSettings();
        // Before the first load, which starts the link on its player.
        MakeMainBackupLink_();
        ReportTimeCodeSettingsFolder_();
        // qmlWired is still false during this load, so a call to ConnectQmlSignals from inside it
        // would return at once. The connections wait until the about box and the menu exist.
        LoadShow_();
        SetRootProperty("cornerLogoSource", QUrl(product->cornerLogoUrl));
        // qvariant_cast yields null when the property is missing or holds something else, and the
        // window then simply has no about box controller.
        if (auto* about = qmlObject ? qvariant_cast<QObject*>(qmlObject->property("aboutWindow")) : nullptr) {
            // The acknowledgements path is put together from the product's short name: "abc" gives
            // ":/qt/qml/com/tallowmere/abc2_ui/resources/text/acknowledgements.txt". The leading
            // ":/" is the file form of a Qt resource path, where a URL would begin with "qrc:/".
            aboutWindowController = std::make_unique<AboutWindowController>(
                about, engine, product->GetVersionString(), product->aboutLogoUrl,
                QStringLiteral(":/qt/qml/com/tallowmere/") + product->shortName +
                    QStringLiteral("2_ui/resources/text/acknowledgements.txt"),
                product->GetVersionIdentifier());
            emit controllerCreated(QStringLiteral("AboutWindow"), aboutWindowController.get());
        }
        // Has to come before ConnectQmlSignals, which skips all of the menu's connections when
        // there is no menu controller.
        if (auto* menuItem = qmlObject ? qvariant_cast<QQuickItem*>(qmlObject->property("menu")) : nullptr) {
            menuController = std::make_unique<ResponsiveMenuController>(
                product->audioManagerEnabled, product->productName, menuItem, engine,
                product->oscFeatureEnabled, product->performanceEssentialsEnabled);
            emit controllerCreated(QStringLiteral("ResponsiveMenu"), menuController.get());
        }
        StartOscServer();
        // Opens ConnectQmlSignals, which does nothing while this is false.
        qmlWired = true;
        ConnectQmlSignals();
        // Again, now that the window and its children are wired.
        SetAdminPermission(editingEnabled);
        SetRootProperty("oscEnable", product->oscFeatureEnabled);
        ConnectPlayerOscCallback();
        SetRootProperty("exportBaseName", exportBaseName);
        ApplyAppSettings();
        ShowPerformanceEssentials(false);
        // A live output lost or back (a JACK server gone): the banner follows
        // at once, on the window's thread.
        midi_platform::WatchOutputProblem([guard = guard](const std::string&) {
            // The lock is held until the call has been queued, so the destructor cannot clear the
            // pointer between the check and the use. The lambda owns a share of the guard, which
            // therefore outlives the controller if need be.
            std::lock_guard lock(guard->mutex);
            if (MusicalMainController* controller = guard->controller) {
                // The controller is the context object of the queued call: Qt discards the call if
                // the controller is destroyed before the event loop gets to it.
                QMetaObject::invokeMethod(controller, [controller] { controller->OnOutputProblem_(); },
                                          Qt::QueuedConnection);
            }
        });
    } catch (...) {
        // The destructor will not run: the bus must not keep calling us.
        {
            std::lock_guard lock(guard->mutex);
            guard->controller = nullptr;
        }
        notify::EventObserver::Shutdown();
        throw;
    }
}

// The order of the steps matters more than the steps themselves. Sources of calls are cut off
// while the members are still whole, and the explicit resets replace the reverse order of
// declaration in which the members would otherwise go.
MusicalMainController::~MusicalMainController() {
    // A SoundFont still being read is waited for: its reader lives in it.
    soundFontLoading.reset();
    supersededSoundFontLoadings.clear();
    // No waiting message comes up while the window goes, and no question
    // is left on screen without a load to answer for.
    waitingMessages.clear();
    EndLoadQuestion_();
    DropSpentLoadQuestion_();
    // The message box itself is released last, so its window could still signal this object while
    // the other children are going.
    if (QObject* shown = messageDialog ? messageDialog->GetQmlObject() : nullptr) {
        disconnect(shown, nullptr, this, nullptr);
    }
    if (playerOscCallback) playerOscCallback->ResetPlayer();
    // The link's thread acts on the player: it ends first.
    if (mainBackupLink) mainBackupLink->Detach();
    // An empty function takes the handler's place. A call already under way still finds the guard,
    // and after the next step a null controller in it.
    midi_platform::WatchOutputProblem({});
    {
        // The lock ends with this block, before Shutdown joins the dispatch thread. Held across
        // the join, it would block for good a callback that is waiting for the same mutex.
        std::lock_guard lock(guard->mutex);
        guard->controller = nullptr;
    }
    // Joins the dispatch thread, so no callback runs on this object any more.
    notify::EventObserver::Shutdown();
    // An exception that leaves a destructor ends the program, so a failed stop is only written to
    // standard error and the release goes on.
    try {
        if (player && !player->IsStopped()) player->Stop();
    } catch (const std::exception& error) {
        std::cerr << "Stopping the player failed: " << error.what() << std::endl;
    }
    ReleaseShowWindows_();
    retiredChangelogManagers.clear();
    changelogManager.reset();
    oscManagerController.reset();
    DropOscServer_();
    midiManager.reset();
    audioManager.reset();
    mainBackupWindow.reset();
    outputPathsManager.reset();
    // The edit controller holds the timeline by reference: it goes first.
    DropEdit_();
    timelineController.reset();
    scoreViewController.reset();
    exportManager.reset();
    menuController.reset();
    aboutWindowController.reset();
    editModel.reset();
    showManager.reset();
    // This gives up only the controller's own share. Whoever still holds a pointer from GetPlayer
    // keeps the player alive beyond this line.
    player.reset();
    playerOscCallback.reset();
    mainBackupLink.reset();
    messageDialog.reset();
}

// Runs once per construction, before the first load, so that no event of the first player is
// missed. A new kind of player event needs its registration here as well as its case in
// HandlePlayerEvent.
void MusicalMainController::RegisterPlayerEvents() {
    using notify::EventObserver;
    EventObserver::RegisterPageNum(kPageNum);
    EventObserver::RegisterPlayhead(kPlayhead);
    EventObserver::RegisterPlaybackStarted(kPlaybackStarted);
    EventObserver::RegisterPlaybackStopped(kPlaybackStopped);
    EventObserver::RegisterPlaybackPaused(kPlaybackPaused);
    EventObserver::RegisterPlaybackFading(kPlaybackFading);
    EventObserver::RegisterKey(kKey);
    EventObserver::RegisterTempo(kTempo);
    EventObserver::RegisterMeter(kMeter);
    EventObserver::RegisterTransposition(kTransposition);
    EventObserver::RegisterTempoScale(kTempoScale);
    EventObserver::RegisterVampOn(kVampOn);
    EventObserver::RegisterVampOff(kVampOff);
    EventObserver::RegisterBarBeat(kBarBeat);
    EventObserver::RegisterSongTitle(kSongTitle);
    EventObserver::RegisterSongLoaded(kSongLoaded);
    EventObserver::RegisterStatusFlowControl(kStatusFlowControl);
    EventObserver::RegisterMidiNotification(kMidiNotification);
    EventObserver::RegisterLearnedMIDICommand(kLearnedMidiCommand);
    EventObserver::RegisterMIDICommandCanceled(kMidiCommandCanceled);
    EventObserver::RegisterStatusVolume(kStatusVolume);
    EventObserver::RegisterMarker(kMarker);
}

// Without a loaded show there is no edit model, which counts as nothing to save.
bool MusicalMainController::HasUnsavedChanges() const { return editModel && editModel->changeLogNeedsSave; }

// Asking for the folder also creates it, with any missing parents: a base of "/data" and the short
// name "abc" give "/data/abc". The result of mkpath is not looked at, so the path comes back even
// when the folder could not be made.
QString MusicalMainController::GetDataDirectory() const {
    const QDir folder(QDir(paths::UserDataBasePath()).filePath(product->shortName));
    if (!folder.exists()) folder.mkpath(QStringLiteral("."));
    return folder.absolutePath();
}

// Despite its extension the file is in INI format, as ApplyAppSettings opens it. Like the other
// path getters, this creates the data folder on the way.
QString MusicalMainController::GetGeneralSettingsPath() const {
    return QDir(GetDataDirectory()).filePath(QStringLiteral("general_settings.zarn"));
}

QString MusicalMainController::GetOscSettingsPath() const {
    return QDir(GetDataDirectory()).filePath(QStringLiteral("osc_settings.zarn"));
}

// A misspelt name raises no error: Qt then attaches a dynamic property to the object, and the QML
// never sees the value. Without a window the call does nothing.
void MusicalMainController::SetRootProperty(const char* name, const QVariant& value) {
    if (qmlObject) qmlObject->setProperty(name, value);
}

// Signals and slots are matched by their text signatures at run time, so renaming one here, in the
// QML or in the header breaks its connection without a compile error.
void MusicalMainController::ConnectQmlSignals() {
    if (!qmlWired || !qmlObject) return;
    QObject* root = qmlObject;
    ConnectByName(root, SIGNAL(play()), this, SLOT(Play_()));
    ConnectByName(root, SIGNAL(stop()), this, SLOT(Stop_()));
    // PauseToggle_ is overloaded; the empty parameter list in the signature picks the version
    // without the fadeCompleted flag.
    ConnectByName(root, SIGNAL(pause()), this, SLOT(PauseToggle_()));
    ConnectByName(root, SIGNAL(fade(int)), this, SLOT(Fade_(int)));
    ConnectByName(root, SIGNAL(continueFlow()), this, SLOT(ContinueFlow_()));
    ConnectByName(root, SIGNAL(nextSong()), this, SLOT(NextSong_()));
    ConnectByName(root, SIGNAL(prevSong()), this, SLOT(PrevSong_()));
    ConnectByName(root, SIGNAL(jumpToBar(QString)), this, SLOT(JumpToBar_(QString)));
    ConnectByName(root, SIGNAL(outputPathsOpened()), this, SLOT(ShowOutputPaths_()));
    ConnectByName(root, SIGNAL(openShowRequested()), this, SLOT(ShowOpenShow_()));
    ConnectByName(root, SIGNAL(newShowRequested()), this, SLOT(ShowNewShow_()));
    ConnectByName(root, SIGNAL(importShowRequested()), this, SLOT(ShowImportShow_()));
    // From here the direction turns: the controller's signals are passed on to signals of the QML
    // root.
    ConnectByName(this, SIGNAL(PlayStarted()), root, SIGNAL(playStarted()));
    ConnectByName(this, SIGNAL(Stopped()), root, SIGNAL(stopped()));
    ConnectByName(this, SIGNAL(Paused()), root, SIGNAL(paused()));
    ConnectByName(this, SIGNAL(Fading()), root, SIGNAL(fading()));
    ConnectByName(this, SIGNAL(JumpToBarResult(bool)), root, SIGNAL(jumpToBarResult(bool)));
    ConnectByName(this, SIGNAL(JumpToBarRefused(QString)), root, SIGNAL(jumpToBarRefused(QString)));
    // Queued even when a fade of no length completes on this thread: the
    // completion must find its fade started and recorded.
    connect(this, &MusicalMainController::FadeComplete, this, &MusicalMainController::FadeComplete_,
            Qt::QueuedConnection);
    // The window refuses its own close; its request goes to the launcher.
    if (root->metaObject()->indexOfSignal("closing(QQuickCloseEvent*)") >= 0) {
        // Qt lets the receiving side take fewer arguments, so the close event is dropped and
        // Closing() goes out without it. A root object that lacks the signal is left unconnected.
        ConnectByName(root, SIGNAL(closing(QQuickCloseEvent*)), this, SIGNAL(Closing()));
    }
    ConnectByName(this, SIGNAL(AdminPermissionSet(bool)), root, SIGNAL(setAdminPermission(bool)));
    ConnectChangelogSignals();
    ConnectExport();
    ConnectEditSignals_();
    ConnectToolSignals_();

    // The window's own connections above stand even when there is no menu.
    if (!menuController) return;
    ResponsiveMenuController* menu = menuController.get();
    ConnectByName(menu, SIGNAL(StopRequested()), this, SLOT(Stop_()));
    ConnectByName(menu, SIGNAL(PlayPauseRequested()), this, SLOT(PauseToggleSlot_()));
    ConnectByName(menu, SIGNAL(ContinuePlayRequested()), this, SLOT(ContinuePlay_()));
    ConnectByName(menu, SIGNAL(JumpToBarStartRequested()), this, SLOT(JumpToBarStartRequested()));
    ConnectByName(menu, SIGNAL(SeekNextMarkerRequested()), this, SLOT(SeekNextMarkerRequested_()));
    ConnectByName(menu, SIGNAL(SeekPrevMarkerRequested()), this, SLOT(SeekPrevMarkerRequested_()));
    ConnectByName(menu, SIGNAL(SeekNextBarRequested()), this, SLOT(SeekNextBarRequested_()));
    ConnectByName(menu, SIGNAL(SeekPrevBarRequested()), this, SLOT(SeekPrevBarRequested_()));
    ConnectByName(menu, SIGNAL(ZoomInRequested()), this, SLOT(ZoomInRequested_()));
    ConnectByName(menu, SIGNAL(ZoomOutRequested()), this, SLOT(ZoomOutRequested_()));
    ConnectByName(menu, SIGNAL(selectAllRequested()), this, SLOT(onSelectAllRequested_()));
    ConnectByName(menu, SIGNAL(performanceEssentialsClicked()), this, SLOT(performanceEssentialsClicked()));
    ConnectOscMenu();
    ConnectSfxMenu_();
    ConnectStemsMenu_();
    ConnectByName(menu, SIGNAL(audioManagerClicked()), this, SLOT(ShowAudioManager_()));
    ConnectMainBackup_();
    ConnectByName(menu, SIGNAL(midiCommandsClicked()), this, SLOT(ShowMidiManager_()));
    // The same slots serve the window's own show requests above, so both ways in behave alike.
    ConnectByName(menu, SIGNAL(openShowClicked()), this, SLOT(ShowOpenShow_()));
    ConnectByName(menu, SIGNAL(newShowClicked()), this, SLOT(ShowNewShow_()));
    ConnectByName(menu, SIGNAL(importShowClicked()), this, SLOT(ShowImportShow_()));
}

// A missing file is an ordinary first start: the settings object is still made, but nothing is
// loaded and the player keeps its device and volume. Exceptions from loading or from the player
// become one message, and the output state is shown in either case.
void MusicalMainController::ApplyAppSettings() {
    try {
        auto settings = std::make_unique<QSettings>(GetGeneralSettingsPath(), QSettings::IniFormat);
        settings->allKeys();  // QSettings reads the file, and learns its status, on first use
        // The status has to be taken before the next line moves the QSettings object into
        // AppSettings.
        ReportDamagedAppSettings_(settings->status());
        appSettings = std::make_shared<AppSettings>(std::move(settings));
        if (QFileInfo::exists(GetGeneralSettingsPath())) {
            appSettings->Load();
            ReportUnreadableNumbers_();
            ApplyStoredAudioToPlayer_();
        }
    } catch (const std::exception& error) {
        onError(error.what(), "Error Setting Audio");
    }
    ShowOutputState_(false);
}

// Returns quietly without a player, settings or a stored file. A refused volume is thrown, so
// every caller has to be ready to catch it.
void MusicalMainController::ApplyStoredAudioToPlayer_() {
    if (!player || !appSettings || !QFileInfo::exists(GetGeneralSettingsPath())) return;
    // A new player opens the stored device itself: opening it again would
    // make its synthesizer (and load its SoundFont) a second time.
    const std::string device = appSettings->GetDefaultOutputDevice().toStdString();
    if (player->GetOutputDeviceUid() != device) player->SetOutputDeviceUid(device.c_str());
    const double volume = appSettings->GetDefaultVolume();
    // The error text names the settings file, the volume that was refused and the one the player
    // still has, so the operator can see which value to correct.
    if (!player->SetVolume(volume, zarn_audio::VolumeType::Output)) {
        throw std::runtime_error(GetGeneralSettingsPath().toStdString() + ": " +
                                 VolumeRefusal(volume, player->GetVolume()));
    }
}

void MusicalMainController::ReportUnreadableNumbers_() {
    for (const auto& [key, text] : appSettings->UnreadableNumbers()) {
        // All three texts go to a single arg() call, which replaces the markers in one pass. A
        // "%3" inside the path or the unreadable text therefore stays as it is; chained calls
        // would fill it in. The key is used twice, as %3 appears twice.
        onError(QStringLiteral("The settings file \"%1\" holds \"%2\" for %3, which is not a number. %3 starts from "
                               "its default, 1 (full).")
                    .arg(GetGeneralSettingsPath(), text, key)
                    .toStdString(),
                "Error Setting Audio");
    }
}

// The next change in the Audio or MIDI manager writes this file again, and
// QSettings writes what it could parse: the damaged bytes are kept first.
void MusicalMainController::ReportDamagedAppSettings_(QSettings::Status status) {
    const std::string path = GetGeneralSettingsPath().toStdString();
    // A file that does not exist is not damaged, so it gives no message whatever the status says.
    if (status == QSettings::NoError || !QFileInfo::exists(QString::fromStdString(path))) return;
    // QSettings says "access denied" for anything it cannot open; a folder in
    // the file's place is said as what it is.
    const std::string problem = QFileInfo(QString::fromStdString(path)).isDir() ? "it is a folder, not a file"
                                : status == QSettings::AccessError            ? "it cannot be opened (access denied)"
                                                                              : "it is not a valid settings (INI) file";
    // The copy is made while the arguments are evaluated, so it has been tried before the message
    // appears, and its outcome is part of the notice.
    onError(DamagedFileNotice("The settings file", path, problem,
                              "Settings that could not be read start from their defaults", KeepDamagedCopy(path)),
            kDamagedSettingsTitle);
}

void MusicalMainController::ReportTimeCodeSettingsFolder_() {
    const std::string path = QDir(GetDataDirectory()).filePath(QStringLiteral("midiTimeCodeSettings")).toStdString();
    // Only a folder is reported here; a missing or an ordinary file passes without a word.
    if (!QFileInfo(QString::fromStdString(path)).isDir()) return;
    // The empty optional stands where the settings file's notice has the result of
    // KeepDamagedCopy: no copy is made of a folder.
    onError(DamagedFileNotice("The MIDI time code settings file", path, "it is a folder, not a file",
                              "The MIDI time code settings start from their defaults", std::nullopt),
            kDamagedSettingsTitle);
}

// The flag is stored first, because the refresh and the receivers of the signal may ask
// IsEditingEnabled. The signal reaches the window only once ConnectQmlSignals has run, so a
// permission set during the first load has to be sent again afterwards.
void MusicalMainController::SetAdminPermission(bool admin) {
    editingEnabled = admin;
    RefreshEditsForPermission_();
    emit AdminPermissionSet(admin);
}

}  // namespace zarn::qt
