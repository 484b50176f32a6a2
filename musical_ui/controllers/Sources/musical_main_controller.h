#pragma once
// The controller of the main window MusicalMain: it owns the player of the
// current show and the window's other controllers, carries the player's
// events to the window on the GUI thread, turns the window's and the menu's
// requests into player calls, and relays the window's close request to the
// launcher.
#include <QPointer>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/Sources/changelog/network_path.h"
#include "core/Sources/changelog/osc.h"
#include "core/Sources/changelog/zarn_event.h"
#include "core/Sources/changelog/zarn_version.h"
#include "current_show/Sources/current_show.h"
#include "musical_ui/controllers/Sources/command_cue_ledger.h"
#include "musical_ui/controllers/Sources/edit_signal_types.h"
#include "musical_ui/controllers/Sources/event_info_item.h"
#include "musical_ui/controllers/Sources/marker_info_item.h"
#include "musical_ui/controllers/Sources/midi_commands_during_switch.h"
#include "musical_ui/controllers/Sources/osc_cue_metatype.h"
#include "musical_ui/controllers/Sources/output_device_list.h"
#include "musical_ui/controllers/Sources/qml_controller.h"
#include "zarn_osc/Sources/osc_settings.h"

class Interface;
namespace midi_platform {
class SoundFontPreload;
}
namespace CL {
class OutputPath;
}

namespace zarn::osc {
class OscServer;
}

namespace zarn {
class ZarnOscCallbacks;
struct WebIdentity;
class AppSettings;
class PlayerFactory;
class ShowManager;
class ZarnPlayerOscCallback;
}  // namespace zarn

namespace zarn::qt {

// The title of the message about a settings file that cannot be read.
inline constexpr const char* kDamagedSettingsTitle = "Settings File Damaged";
inline constexpr const char* kMidiBindingsNotSavedTitle = "MIDI Bindings Not Saved";

class AboutWindowController;
class AudioManagerController;
class MainBackupController;
class MainBackupLink;
class ChangelogManagerController;
class MidiManagerController;
class OutputPathsManagerController;
class DialogController;
class EditController;
class EditToolController;
class EditModel;
class ExportManager;
class InputDialogController;
class ScoreViewController;
class OscManagerController;
class OpenShowController;
class NewShowController;
class ImportShowController;
class ResponsiveMenuController;
class SoundFontLoading;
class SfxManagerController;
class StemsWindowController;
class TimelineController;

class MusicalMainController : public QmlController {
    Q_OBJECT
public:
    MusicalMainController(QQmlApplicationEngine* engine, PlayerFactory* product);
    // With the current show as the launcher read it: the first load takes it
    // instead of reading the file again.
    MusicalMainController(QQmlApplicationEngine* engine, PlayerFactory* product,
                          std::optional<CurrentShowReading> reading);
    // Nothing reaches the controller from the first line on: the player's
    // event callback is detached (a running call is waited out) and the
    // queued events and fade completions still on their way are dropped.
    // Then a playing player is stopped before any child goes.
    ~MusicalMainController() override;

    bool HasUnsavedChanges() const;
    bool IsEditingEnabled() const { return editingEnabled; }
    // What quitting or loading another change log would lose, so the
    // operator is asked first: unsaved edits (Save is lit) of a change log
    // that may be edited.
    bool HasUnsavedEditsToLose() const { return HasUnsavedChanges() && IsEditingEnabled(); }

    QString GetDataDirectory() const;
    QString GetGeneralSettingsPath() const;
    QString GetOscSettingsPath() const;

    // The current show's player (null without a current show).
    std::shared_ptr<Interface> GetPlayer() const { return player; }
    std::shared_ptr<ShowManager> GetShowManager() const { return showManager; }
    ResponsiveMenuController* GetMenuController() const { return menuController.get(); }
    // The message box on screen (null when none was shown).
    DialogController* GetMessageDialog() const { return messageDialog.get(); }

    // Kind 0 error, 1 warning, 2 information. Shown at once when no message
    // is on screen; otherwise it waits, errors before the other messages.
    void ShowMessage(const std::string& message, const std::string& title, int kind);
    // Messages waiting for the one on screen to be dismissed.
    std::size_t WaitingMessageCount() const { return waitingMessages.size(); }
    // The welcome notice of the performance essentials (products that have it).
    void ShowPerformanceEssentials(bool fromMenu);
    // The status banner's lamps (each lit for 500 ms by the banner).
    void HighlightMidiNotice();
    void HighlightOscNotice();
    void HighlightOscOutgoingNotice();

    // The GUI bus's callback: runs on the dispatch thread.
    static void PlayerEventCallback(int id, int value, const char* text, void* user);
    // Dispatch thread: copies the text and queues the event to the GUI thread.
    void PostPlayerEvent(int id, int value, const char* text);
    // GUI thread: shows one player event.
    void HandlePlayerEvent(int id, int value, const QString& text);

    // The manager windows (null until opened; the output paths from each
    // show load on).
    AudioManagerController* GetAudioManager() const { return audioManager.get(); }
    // The main and backup link and its window (null until first opened).
    MainBackupLink* GetMainBackupLink() const { return mainBackupLink.get(); }
    MainBackupController* GetMainBackupWindow() const { return mainBackupWindow.get(); }
    MidiManagerController* GetMidiManager() const { return midiManager.get(); }
    OutputPathsManagerController* GetOutputPathsManager() const { return outputPathsManager.get(); }
    // Where the audio and output-path windows list the output devices; tests
    // give a fixed list. Takes effect at the next opening or show load.
    void SetOutputDeviceLister(OutputDeviceLister lister) { listOutputDevices = std::move(lister); }

    // The QML wiring; every connection is unique, so a second run adds none.
    void ConnectQmlSignals();

    // OSC: the incoming server from the current settings (none while OSC is
    // off; a port outside 1-65535 or one that cannot be bound is an "OSC
    // Server Error"), and the cues kept while not playing.
    void StartOscServer();
    void PlayQueuedOscEvents();
    osc::OscSettings GetOscSettings() const { return oscSettings; }
    osc::OscServer* GetOscServer() const { return oscServer.get(); }
    ZarnPlayerOscCallback* GetPlayerOscCallback() const { return playerOscCallback.get(); }
    OscManagerController* GetOscManager() const { return oscManagerController.get(); }
    std::size_t PendingOscCueCount() const { return pendingOscCues.size(); }
    // SoundFonts of shows being read (also of shows that gave way), until
    // the window has taken each one's end.
    std::size_t SoundFontReadsInProgress() const {
        return (soundFontLoading ? 1 : 0) + supersededSoundFontLoadings.size();
    }
    // The edit state of the loaded show (null without one).
    std::shared_ptr<EditModel> GetEditModel() const { return editModel; }
    // The last PDF export's report builder, for tests; null before one.
    ExportManager* GetExportManager() const { return exportManager.get(); }
    // The score view of the loaded show (null without one).
    ScoreViewController* GetScoreView() const { return scoreViewController.get(); }

    // Saving, sharing and change-log selection.
    ChangelogManagerController* GetChangelogManager() const { return changelogManager.get(); }
    // The newest version among the show folder's change-log files; false
    // (and 0.0) without one.
    bool GetNewestLocalLogVersion(uint16_t& major, uint16_t& minor) const;
    QString FindNewestLocalLog() const;
    // Sets the file's modification time to now; false when it could not.
    static bool TouchFile(const QString& path);
    // The edit panel's controller of the loaded show (null without one).
    EditController* GetEditController() const { return editController.get(); }
    // The show windows (null until opened).
    OpenShowController* GetOpenShow() const { return openShow.get(); }
    NewShowController* GetNewShow() const { return newShow.get(); }
    ImportShowController* GetImportShow() const { return importShow.get(); }
    // The folder name of the show in the window; empty without one.
    std::string GetShowFolderName() const { return currentShow ? currentShow->folderName : std::string(); }
    // The controller of the open tool window of a kind (by event code), null
    // while none is open.
    EditToolController* GetEditTool(unsigned char code) const;
    // The Sound Effects window's controller, null while it is closed.
    SfxManagerController* GetSfxManager() const { return sfxManager.get(); }
    // The stems window's controller, null while it is closed.
    StemsWindowController* GetStemsWindow() const { return stemsWindow.get(); }

signals:
    void PlayStarted();
    void SignalAttaccaUpdate();
    void Stopped();
    void Paused();
    void Fading();
    // A fade this window started reached its level; `fade` is the ticket
    // FadeDone gave it.
    void FadeComplete(bool gotoNextSong, quint64 fade);
    void JumpToBarResult(bool success);
    // The bar exists, but this machine follows another and jumps nowhere.
    void JumpToBarRefused(QString reason);
    void SaveDialogAccepted();
    void Key(QString str);
    void Tempo(QString str);
    void TempoScale(QString str);
    void Transpose(QString str);
    void AdminPermissionSet(bool admin);
    void Closing();
    void SaveCompleted();
    // A save that was asked for did not happen; a pending close is off.
    void SaveFailed();
    void SetEditPanelEnabled(bool enabled);
    void MidiLearned(int commandId, int midiStatus, int channel, int note);
    void MidiUnlearned(int commandId);
    void ChangeLogLoaded();
    // Another show is in the window (its folder name), or the switch failed.
    void ShowOpened(QString folderName);
    // The window took a song (its number): the show's first, a song change
    // or the end going on to the next song. Each one, in order.
    void SongLoaded(QString songNumber);
    void controllerCreated(QString name, QObject* controller);

public slots:
    void LoadShow_();
    void onError(std::string message, std::string title);
    void onInformation(std::string message, std::string title);
    void SetAdminPermission(bool admin);

    // Transport.
    void Play_();
    void PauseToggle_(bool fadeCompleted);
    void PauseToggle_();
    void PauseToggleSlot_();
    void Stop_();
    void ContinuePlay_();
    void ContinueFlow_();
    void NextSong_();
    void PrevSong_();
    void Fade_(int fadeTimeMs);
    void FadeTo_(int fadeTimeMs, double targetVolumerPercent);
    void FadeToStop_(int fadeTimeMs);
    void FadeComplete_(bool gotoNextSong, quint64 fade);

    // Navigation and view.
    void JumpToBar_(QString barNum);
    void JumpToBarStartRequested();
    void SeekNextBarRequested_();
    void SeekPrevBarRequested_();
    void SeekNextMarkerRequested_();
    void SeekPrevMarkerRequested_();
    void JumpPlayheadByTicks_(int tickDelta);
    void ZoomInRequested_();
    void ZoomOutRequested_();
    void onSelectAllRequested_();
    void performanceEssentialsClicked();

    // OSC.
    void onEnqueueOscCommand(CL::Osc osc, uint32_t delay);
    // Cues heard together: sent together.
    // `song`: the song they belong to, when known.
    void onEnqueueOscCommands(std::vector<CL::Osc> cues, uint32_t delay, std::string song);
    void onClearOscQueue();
    void onOscSettingsUpdated_(osc::OscSettings newSettings, CL::NetworkPathVectorT& newNetworks);
    void ShowOscManager_();
    // Manager windows.
    void ShowAudioManager_();
    // The main and backup window, and the header's Take Over
    // (musical_main_sync.cpp).
    void ShowMainBackup_();
    void TakeOver_();
    void ShowMidiManager_();
    void ShowOutputPaths_();
    // The Sound Effects window (musical_main_sfx_manager.cpp).
    void ShowSfxManager_();
    void SfxManagerClosed_();
    // The stems window (musical_main_stems.cpp): from the menu's "Stems..."
    // or the Audio Manager's, on the loaded show.
    void ShowStems_();
    void StemsWindowClosed_();
    void onAudioSettingsUpdated();
    void onAddOutputhPath(const CL::OutputPath& path);
    void onRemoveOutputhPath(const CL::OutputPath& path);
    // Saving, sharing and change-log selection.
    void onSaveButton();
    void onSaveAndUploadButton();
    void onSaveAndUploadPortalButton();
    bool UsingPortal();
    void GetLatestLogClicked_();
    void GetLatestLogPortal_();
    void ShowChangelogManager_();
    void ChangelogLocalSelected_(int index);
    void ChangelogServerSelected_(int index);
    void ChangelogManagerClosing_();
    // The PDF report of the current show's edits; a failure is shown as
    // "Export Failed".
    void ExportChangelogRequested_(QUrl path);

    // Shows: the three windows, and the switch to a show of the data
    // folder (asking first about unsaved edits, as a load does).
    void ShowOpenShow_();
    void ShowNewShow_();
    void ShowImportShow_();
    void OpenShowFolder_(QString folderName);

    // Edit relays between the timeline, the lists and the edit controller.
    void onEditButton(cmn::ZarnEvent* event);
    void onEditDoubleClicked();
    void onEditValueUpdated();
    void onZarnEditDragged(const cmn::ZarnEvent* event, int start, int end, bool adjustLeft, bool adjustRight);
    void onZarnEditSelectedExternally(const cmn::ZarnEvent* event);
    void onEventItemChanged(EventInfoItem item);
    void onMarkerItemChanged(MarkerInfoItem item);
    void onAttaccaStageChanged(std::string songNum, UInt8 state);

    // Edit tools: a tool for a new event at the edit bar's ticks, a tool for
    // an existing event, and the release of a tool when its window closes.
    void onCaesuraButton(int tick);
    void onClickButton(int startTick, int endTick);
    void onCutButton(int startTick, int endTick);
    void onMarkerButton(int tick);
    void onCaesuraEdit(cmn::ZarnEvent* event);
    void onClickEdit(cmn::ZarnEvent* event);
    void onCutEdit(cmn::ZarnEvent* event);
    void onMarkerEdit(cmn::ZarnEvent* event);
    void onCaesuraToolClosing();
    void onClickToolClosing();
    void onCutToolClosing();
    void onMarkerToolClosing();
    void onSkipButton(int startTick, int endTick);
    void onVampButton(int startTick, int endTick);
    void onTransposeButton(int startTick, int endTick);
    void onTempoButton(int startTick, int endTick);
    void onRepeatButton(int startTick, int endTick);
    void onOscButton(int startTick);
    void onSkipEdit(cmn::ZarnEvent* event);
    void onVampEdit(cmn::ZarnEvent* event);
    void onTransposeEdit(cmn::ZarnEvent* event);
    void onTempoEdit(cmn::ZarnEvent* event);
    void onRepeatEdit(cmn::ZarnEvent* event);
    void onOscEdit(cmn::ZarnEvent* event);
    void onSkipToolClosing();
    void onVampToolClosing();
    void onTransposeToolClosing();
    void onTempoToolClosing();
    void onRepeatToolClosing();
    void onOscToolClosing();
    // Sound-effect cues at a beat, ambient regions from bar to bar.
    void onSfxButton(int startTick);
    void onAmbientButton(int startTick, int endTick);
    void onSfxToolClosing();
    void onAmbientToolClosing();

private slots:
    // The message on screen went away: the next waiting one follows.
    void ShowNextMessage_();
    void MessageVisibleChanged_(bool visible);
    // The answers to the load question: "Save and Load", "Load Without
    // Saving", "Cancel" (and Escape), and its window going away, which
    // without an answer is a Cancel too.
    void LoadQuestionSaveFirst_();
    void LoadQuestionWithoutSaving_();
    void LoadQuestionCancelled_();
    void LoadQuestionClosing_();

private:
    using MessageMaker = std::function<std::unique_ptr<DialogController>()>;
    struct WaitingMessage {
        bool isError = false;
        MessageMaker make;
    };
    bool MessageOnScreen() const;
    void EnqueueMessage_(bool isError, MessageMaker make);

    // What outlives the controller in queued calls and fade completions:
    // they reach the controller only while it is set.
    struct Guard {
        std::mutex mutex;
        MusicalMainController* controller = nullptr;
        // A MIDI activity lamp request is on its way to the GUI thread: a
        // flood of incoming MIDI queues one, not one per message.
        std::atomic<bool> midiNoticePending{false};
    };

    void RegisterPlayerEvents();
    void UpdateEditingEnabled();
    void LoadAndDisplayAlbumArtwork_();
    // The show load's own reports: why there is no show, why the show did
    // not open, and which change logs were passed over.
    void ReportNoCurrentShow_(const CurrentShowReading& reading);
    void ReportShowNotLoaded_(const CurrentShow& show, const std::exception& error);
    void ReportSkippedChangeLogs_();
    void MakeOutputPathsManager();
    // Runs a manager slot's body; a std::exception is shown under the title.
    template <typename Body>
    void ReportingErrors(const char* title, Body&& body);
    // Makes the timeline controller of a show load and announces it.
    void MakeTimeline_(std::shared_ptr<EditModel> editModel);
    // Makes the score view controller of a show load and loads the pages.
    void MakeScoreView_();
    void ConnectExport();
    // The edit panel's controller after the timeline's, with its relays.
    void MakeEdit_(std::shared_ptr<EditModel> editModel);
    void DropEdit_();
    void ConnectEditSignals_();
    // A change of the editing permission rebuilds the timeline's items.
    void RefreshEditsForPermission_();
    // Shows a song on the timeline and in the edit lists; a song they cannot
    // show is an error message.
    void LoadTimelineSong_(const std::string& songNumber);
    // Edit tools (musical_main_tools.cpp): the main window's tool requests,
    // opening a kind's tool for a new or an existing event, releasing it.
    void ConnectToolSignals_();
    void OpenNewTool_(unsigned char code, int startTick, int endTick);
    void OpenToolForEvent_(unsigned char code, cmn::ZarnEvent* event);
    void CloseTool_(unsigned char code);
    void ShowClickNotice_();
    void ApplyAppSettings();
    void ReportDamagedAppSettings_(QSettings::Status status);
    // The player reads the MIDI time code settings at every show load and
    // says a folder in their place only in the console: the window says it
    // once, at start.
    void ReportTimeCodeSettingsFolder_();
    void ReportUnreadableNumbers_();
    // Shows in the window (and the Audio Manager) whether the music plays
    // silently; after the operator's own choice a silent output is an error.
    void ShowOutputState_(bool afterRetry);
    // A live output lost or back (midi_platform::OutputProblem): the banner
    // follows, and a lost one stops the show.
    void OnOutputProblem_();
    // The SoundFont that plays, and whose it is, as the Audio Manager says it.
    QString SoundFontText_();
    // The show's SoundFont that does not load, said once as the show opens.
    void ReportSoundFontProblem_();
    // Opens the show's player: at once with the stock SoundFont, or once the
    // show's own is read on a worker, the window answering meanwhile.
    void LoadShowSoundFont_();
    void SoundFontLoaded_(SoundFontLoading* loading);
    // The second half of a show load: the player and what shows it. The
    // read-ahead SoundFont (none: the stock one) is kept until the player
    // has opened it.
    void OpenShowPlayer_(std::unique_ptr<midi_platform::SoundFontPreload> soundFont);
    // A load is over, with a show or without: MIDI and OSC commands act
    // again, and a switch says how it went.
    void ShowOpenDone_();
    // OSC commands wait in the server's socket while a show's SoundFont is
    // read, and act on that show once it is open.
    void HoldOscWhileLoading_();
    // The stored output device and volume to the player; throws.
    void ApplyStoredAudioToPlayer_();
    // The Audio Manager's choice to the player and the settings; throws.
    void ApplyAudioSettings_();
    void SetRootProperty(const char* name, const QVariant& value);
    void InvokeOnStatusBanner(const char* function);
    // Runs a slot's body; a std::exception is shown as a playback error.
    template <typename Body>
    void Guarded(Body&& body);
    // The done functor of a fade: emits FadeComplete(gotoNextSong, ticket)
    // while the controller lives, then stops the player when asked.
    std::function<void()> FadeDone(bool gotoNextSong, bool stopAfter, quint64 ticket);
    // Starts a fade with `start` (given the done functor; it returns the
    // player's id of the fade) and makes it the one whose completion counts.
    template <typename Start>
    void StartFade_(bool gotoNextSong, bool stopAfter, Start&& start);
    // OSC helpers of the show load and the wiring.
    // Adds the files to the record of shared change logs; a failure is
    // written to standard error.
    void RecordSharedOrSay(const std::vector<std::string>& paths);
    void ReadOscSettings();
    void PassCueDefaultPort();
    // Listens as `settings` say; throws when the port cannot be bound, and
    // then the running server (if any) still listens.
    void ListenForOsc(const osc::OscSettings& settings);
    // `made`: the server's command interface, once the server stands.
    std::unique_ptr<osc::OscServer> MakeOscServer(unsigned short port, const osc::OscSettings& settings,
                                                  ZarnOscCallbacks** made);
    void DropOscServer_();
    // Writes the MIDI bindings as soon as one changes, so a crash keeps them;
    // a file that cannot be written is said once, until a write works again.
    void SaveMidiBindings_();
    void MakePlayerOscCallback();
    void ConnectPlayerOscCallback();
    void ConnectOscMenu();
    void ReloadChangeLogAfterOscEdit();
    // The line under the banner that says incoming OSC is off because no
    // port could be bound (`bindFailure`); gone while a server listens or
    // when the operator switched OSC off.
    void ShowIncomingOscState(const std::string& bindFailure);
    // Commands to this program (cues without destination) go out only
    // while its own server listens.
    void TellCueSenderWhetherListening();
    // What of the change log's OSC can never be sent: destinations whose
    // address or port cannot be used, and cues whose text is no OSC message
    // or whose destination the change log does not have (one line each).
    struct OscSendProblems {
        QStringList destinations;
        QStringList cues;
    };
    // `formerNetworks`: the destinations before an edit, to name one just deleted.
    OscSendProblems FindOscSendProblems(const CL::NetworkPathVectorT& formerNetworks = {});
    // The message naming them all, and its title; empty when there are none.
    static QString OscSendProblemsText(const OscSendProblems& problems, std::string& title);
    // Names them once per show load.
    void ReportUnusableOscDestinations();
    // The show's own effect files that did not load, in one message.
    void ReportShowSfxProblems_();
    // Change-log helpers.
    void ConnectChangelogSignals();
    WebIdentity CurrentWebIdentity() const;
    // A service action on a show without a service identity: says so and
    // returns true.
    bool RefuseUnlinkedShow_(const WebIdentity& identity);
    void ReloadCurrentSong();
    void MarkChangeLogSaved();
    void MarkChangeLogShared();
    // A save or share that did not go through: the edit bar's buttons follow
    // the flags again (its Save went grey at the press), and a close waiting
    // for the save is called off.
    void ReportSaveNotDone_();
    // The manager goes once the running call has returned.
    void ReleaseChangelogManager();
    // Save's work with its messages; false when nothing was saved.
    bool SaveLocally_();
    // The three loads that replace the change log in use, once the operator
    // has answered for its unsaved edits. `name` is the local file's name,
    // `version` and `text` the row's version text, `justSaved` the version
    // "Save and Load" has just written the edits under.
    void LoadLocalLog_(const std::shared_ptr<ChangelogManagerController>& manager, const QString& version,
                       const std::string& name);
    void LoadServerLog_(const std::shared_ptr<ChangelogManagerController>& manager, const QString& text,
                        const std::optional<cmn::ZARNVersion>& justSaved);
    void FetchLatestLog_(const std::optional<cmn::ZARNVersion>& justSaved);
    // A load waiting for the operator's answer; it is given the version the
    // edits were saved under by "Save and Load", none otherwise.
    using HeldLoad = std::function<void(const std::optional<cmn::ZARNVersion>& justSaved)>;
    // Runs `load` at once when no unsaved edit would be lost; otherwise asks
    // first, naming `incoming` (the log about to be loaded), and runs it
    // after "Save and Load" (once the save went through) or "Load Without
    // Saving".
    void LoadAskingFirst_(const std::string& incoming, HeldLoad load);
    // The question's words: its text and the two answers that go on.
    struct LoadQuestionWords {
        std::string text;
        QString saveFirst;
        QString withoutSaving;
    };
    void AskFirst_(const LoadQuestionWords& words, HeldLoad load);
    // Shows (musical_main_show_switch.cpp): replaces the show in the window
    // by the data folder's `folderName`, once its folder has been checked.
    void SwitchShow_(const std::string& folderName);
    void ReleaseShowWindows_();
    // The OSC server outlives a show switch, so no command is lost between
    // the two shows: it keeps listening, its commands retargeted.
    void KeepOrStartOscServer_();
    // True while the load question is open: the request named is not carried
    // out, and the question comes to the front.
    bool LoadWaitsForAnswer_(const char* request);
    // Closes the question and forgets its load; its window is kept hidden
    // until the next question (it may be inside its own signal).
    void EndLoadQuestion_();
    void DropSpentLoadQuestion_();
    // After "Save and Load": true (with a message) when the log about to be
    // fetched has the version the edits were just saved under (`justSaved`),
    // so fetching it would replace or prune that file.
    bool RefuseLoadOverSave_(const std::optional<cmn::ZARNVersion>& justSaved, const cmn::ZARNVersion& incoming,
                             const std::string& what);

    std::shared_ptr<Guard> guard = std::make_shared<Guard>();
    // The last fade started here: the ticket its completion carries and the
    // player's id of it. An earlier fade's completion finds another ticket.
    struct StartedFade {
        quint64 ticket = 0;
        std::uint64_t id = 0;
    };
    StartedFade startedFade;
    quint64 fadeTickets = 0;
    std::atomic<bool> qmlWired{false};
    PlayerFactory* product = nullptr;
    // The window's one message box: a new message replaces it.
    std::unique_ptr<DialogController> messageDialog;
    std::deque<WaitingMessage> waitingMessages;
    std::shared_ptr<Interface> player;
    std::shared_ptr<ShowManager> showManager;
    std::unique_ptr<AboutWindowController> aboutWindowController;
    std::unique_ptr<ResponsiveMenuController> menuController;
    std::unique_ptr<TimelineController> timelineController;
    std::string showFolder;
    std::string dataFolder;
    // The current show as the last load read it (none without one).
    std::optional<CurrentShow> currentShow;
    // The launcher's reading, used by the first load instead of reading the
    // file again.
    std::optional<CurrentShowReading> firstReading;
    // The show's own SoundFont being read before its player opens, and the
    // reads of shows that gave way meanwhile, each let go once read.
    std::unique_ptr<SoundFontLoading> soundFontLoading;
    std::vector<std::unique_ptr<SoundFontLoading>> supersededSoundFontLoadings;
    // From a switch's stop of the old show until the new one's player is
    // made (or the load ends without one): MIDI commands are said, not done.
    std::optional<MidiCommandsDuringSwitch> midiCommandsWhileLoading;
    // The folder a switch is opening, said by ShowOpened once it is done.
    std::optional<std::string> openingFolder;
    bool editingEnabled = false;
    std::shared_ptr<AppSettings> appSettings;
    QString showName;
    // The current show's customer, as the title names it.
    QString customerName;
    QString exportBaseName;

    // OSC.
    struct PendingOscCue {
        CL::Osc cue;
        uint32_t delay = 0;
        std::string songNumber;
    };
    osc::OscSettings oscSettings;
    std::unique_ptr<osc::OscServer> oscServer;
    // The running server's command interface (owned by the server).
    ZarnOscCallbacks* oscCommands = nullptr;
    std::shared_ptr<ZarnPlayerOscCallback> playerOscCallback;
    // The commands sent to this program from cues, between the two above.
    std::shared_ptr<CommandCueLedger> commandCueLedger = std::make_shared<CommandCueLedger>();
    std::unique_ptr<OscManagerController> oscManagerController;
    std::vector<PendingOscCue> pendingOscCues;
    bool midiBindingsSaveFailed = false;
    std::shared_ptr<EditModel> editModel;
    OutputDeviceLister listOutputDevices = ListSystemOutputDevices;
    std::unique_ptr<AudioManagerController> audioManager;
    // Runs on each show's player while a key is set; outlives the players.
    std::unique_ptr<MainBackupLink> mainBackupLink;
    std::unique_ptr<MainBackupController> mainBackupWindow;
    std::unique_ptr<MidiManagerController> midiManager;
    std::shared_ptr<OutputPathsManagerController> outputPathsManager;
    std::shared_ptr<ChangelogManagerController> changelogManager;
    // Released managers, deleted from the event loop: a release may come
    // from inside the manager's own signal.
    std::vector<std::shared_ptr<ChangelogManagerController>> retiredChangelogManagers;
    // The load question on screen and the load that waits for its answer.
    std::unique_ptr<InputDialogController> loadQuestion;
    HeldLoad heldLoad;
    // The window of the last question answered, hidden.
    QPointer<QObject> spentLoadQuestion;
    std::unique_ptr<ScoreViewController> scoreViewController;
    // Kept until the next export.
    std::unique_ptr<ExportManager> exportManager;
    std::unique_ptr<EditController> editController;
    // At most one tool per kind, by event code; they go before the edit
    // controller they edit through.
    std::map<unsigned char, std::unique_ptr<EditToolController>> editTools;
    std::unique_ptr<OpenShowController> openShow;
    std::unique_ptr<NewShowController> newShow;
    std::unique_ptr<ImportShowController> importShow;
    // Edits through the edit controller: it goes before that one.
    std::unique_ptr<SfxManagerController> sfxManager;
    // Released from inside its own signal: deleted from the event loop.
    std::vector<std::unique_ptr<SfxManagerController>> retiredSfxManagers;
    void ConnectSfxMenu_();
    // Edits through the edit controller too: it goes before that one.
    std::unique_ptr<StemsWindowController> stemsWindow;
    std::vector<std::unique_ptr<StemsWindowController>> retiredStemsWindows;
    void ConnectStemsMenu_();
    // The Audio Manager's list of the stems that get outputs of their own.
    void ShowStemsInAudioManager_();
    // The link from the settings file and the command line's --backup-of.
    void MakeMainBackupLink_();
    void ConnectMainBackup_();
    // The leader's change log, taken by the link, in the edit views.
    void ShowTakenChangeLog_();
    // Why this machine's operator decided nothing: it follows another.
    std::string DecisionRefusedText_() const;
    // Cues whose music was heard: sent, through the link's cue gate while
    // the link runs.
    void SendHeardCues_(const std::vector<CL::Osc>& cues, uint32_t delay, const std::string& song);
};

}  // namespace zarn::qt
