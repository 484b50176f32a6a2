#pragma once
// The controller of the main window MusicalMain: it owns the player of the
// current show and the window's other controllers, carries the player's
// events to the window on the GUI thread, turns the window's and the menu's
// requests into player calls, and relays the window's close request to the
// launcher.
#include <QString>
#include <QUrl>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "musical_ui/controllers/Sources/qml_controller.h"

class Interface;

namespace zarn {
class AppSettings;
class PlayerFactory;
class ShowManager;
}  // namespace zarn

namespace zarn::qt {

class AboutWindowController;
class DialogController;
class ResponsiveMenuController;
class EditModel;
class TimelineController;

class MusicalMainController : public QmlController {
    Q_OBJECT
public:
    MusicalMainController(QQmlApplicationEngine* engine, PlayerFactory* product);
    // Nothing reaches the controller from the first line on: the player's
    // event callback is detached (a running call is waited out) and the
    // queued events and fade completions still on their way are dropped.
    // Then a playing player is stopped before any child goes.
    ~MusicalMainController() override;

    bool HasUnsavedChanges() const;
    bool IsEditingEnabled() const { return editingEnabled; }

    QString GetDataDirectory() const;
    QString GetGeneralSettingsPath() const;
    QString GetOscSettingsPath() const;

    // The current show's player (null without a current show).
    std::shared_ptr<Interface> GetPlayer() const { return player; }
    std::shared_ptr<ShowManager> GetShowManager() const { return showManager; }
    ResponsiveMenuController* GetMenuController() const { return menuController.get(); }
    // The message box on screen (null when none was shown).
    DialogController* GetMessageDialog() const { return messageDialog.get(); }

    // Kind 0 error, 1 warning, 2 information.
    void ShowMessage(const std::string& message, const std::string& title, int kind);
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

    // The QML wiring; every connection is unique, so a second run adds none.
    void ConnectQmlSignals();

signals:
    void PlayStarted();
    void SignalAttaccaUpdate();
    void Stopped();
    void Paused();
    void Fading();
    void FadeComplete(bool gotoNextSong);
    void JumpToBarResult(bool success);
    void SaveDialogAccepted();
    void Key(QString str);
    void Tempo(QString str);
    void TempoScale(QString str);
    void Transpose(QString str);
    void AdminPermissionSet(bool admin);
    void Closing();
    void SaveCompleted();
    void SetEditPanelEnabled(bool enabled);
    void MidiLearned(int commandId, int midiStatus, int channel, int note);
    void MidiUnlearned(int commandId);
    void ChangeLogLoaded();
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
    void FadeComplete_(bool gotoNextSong);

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

private:
    // What outlives the controller in queued calls and fade completions:
    // they reach the controller only while it is set.
    struct Guard {
        std::mutex mutex;
        MusicalMainController* controller = nullptr;
    };

    void RegisterPlayerEvents();
    void UpdateEditingEnabled();
    void LoadAndDisplayAlbumArtwork_();
    // Makes the timeline controller of a show load and announces it.
    void MakeTimeline_(std::shared_ptr<EditModel> editModel);
    void ApplyAppSettings();
    void SetRootProperty(const char* name, const QVariant& value);
    void InvokeOnStatusBanner(const char* function);
    // Runs a slot's body; a std::exception is shown as a playback error.
    template <typename Body>
    void Guarded(Body&& body);
    // The done functor of a fade: emits FadeComplete(gotoNextSong) while the
    // controller lives, then stops the player when asked.
    std::function<void()> FadeDone(bool gotoNextSong, bool stopAfter);

    std::shared_ptr<Guard> guard = std::make_shared<Guard>();
    std::atomic<bool> qmlWired{false};
    PlayerFactory* product = nullptr;
    // The window's one message box: a new message replaces it.
    std::unique_ptr<DialogController> messageDialog;
    std::shared_ptr<Interface> player;
    std::shared_ptr<ShowManager> showManager;
    std::unique_ptr<AboutWindowController> aboutWindowController;
    std::unique_ptr<ResponsiveMenuController> menuController;
    std::unique_ptr<TimelineController> timelineController;
    std::string showFolder;
    std::string dataFolder;
    bool editingEnabled = false;
    std::shared_ptr<AppSettings> appSettings;
    QString showName;
    QString exportBaseName;
};

}  // namespace zarn::qt
