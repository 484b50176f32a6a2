/*
 * Joins the application menu, and a native menu bar if one is attached, to one set of controller
 * signals. Requests flow outward: each target's signals are connected by name, row by row from a
 * table, to signals of this controller. State flows inward as properties set on the target: the
 * product switches once when it is wired, the edit flags on each update. The flags are also kept
 * in members, so a bar attached late starts with the latest values. The about request is the
 * exception and is handled here.
 */
#include "musical_ui/controllers/Sources/responsive_menu_controller.h"

#include <QMetaObject>
#include <QQuickItem>

#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {
namespace {

// Menu signal -> this controller's signal, in the order they are connected.
struct Relay {
    // Both fields hold SIGNAL() text, which Qt matches at run time. A misspelt name or parameter
    // list still compiles but leaves that entry dead. The text comes from string literals, so the
    // bare pointers stay valid.
    const char* menuSignal;
    const char* ownSignal;
};
// The names on the two sides need not agree: playPause() leaves as PlayPauseRequested(), and
// getLatestLogClicked() as getLatestChangelogClicked(). Renaming a signal on either side means
// changing its row too.
const Relay kRelays[] = {
    {SIGNAL(performanceEssentialsClicked()), SIGNAL(performanceEssentialsClicked())},
    {SIGNAL(midiCommandsClicked()), SIGNAL(midiCommandsClicked())},
    {SIGNAL(oscManagerClicked()), SIGNAL(oscManagerClicked())},
    {SIGNAL(audioManagerClicked()), SIGNAL(audioManagerClicked())},
    {SIGNAL(mainBackupClicked()), SIGNAL(mainBackupClicked())},
    {SIGNAL(playPause()), SIGNAL(PlayPauseRequested())},
    {SIGNAL(stop()), SIGNAL(StopRequested())},
    {SIGNAL(continuePlay()), SIGNAL(ContinuePlayRequested())},
    {SIGNAL(nextMarker()), SIGNAL(SeekNextMarkerRequested())},
    {SIGNAL(previousMarker()), SIGNAL(SeekPrevMarkerRequested())},
    {SIGNAL(nextBar()), SIGNAL(SeekNextBarRequested())},
    {SIGNAL(previousBar()), SIGNAL(SeekPrevBarRequested())},
    {SIGNAL(zoomIn()), SIGNAL(ZoomInRequested())},
    {SIGNAL(zoomOut()), SIGNAL(ZoomOutRequested())},
    {SIGNAL(deleteSelected()), SIGNAL(DeleteRequested())},
    {SIGNAL(undo()), SIGNAL(UndoRequested())},
    {SIGNAL(redo()), SIGNAL(RedoRequested())},
    {SIGNAL(getLatestLogClicked()), SIGNAL(getLatestChangelogClicked())},
    {SIGNAL(saveClicked()), SIGNAL(saveRequested())},
    {SIGNAL(shareClicked()), SIGNAL(shareRequested())},
    {SIGNAL(selectAll()), SIGNAL(selectAllRequested())},
    {SIGNAL(openShowClicked()), SIGNAL(openShowClicked())},
    {SIGNAL(newShowClicked()), SIGNAL(newShowClicked())},
    {SIGNAL(importShowClicked()), SIGNAL(importShowClicked())},
};

// The native menu bar's signals, forwarded as their menu counterparts are.
const Relay kMenuBarRelays[] = {
    {SIGNAL(getLatestLogClicked()), SIGNAL(getLatestChangelogClicked())},
    {SIGNAL(viewPastLogsClicked()), SIGNAL(ViewPastLogsRequested())},
    {SIGNAL(exportChangelogClicked(QUrl)), SIGNAL(ExportChangelogClicked(QUrl))},
    {SIGNAL(saveClicked()), SIGNAL(saveRequested())},
    {SIGNAL(shareClicked()), SIGNAL(shareRequested())},
    {SIGNAL(undoClicked()), SIGNAL(UndoRequested())},
    {SIGNAL(redoClicked()), SIGNAL(RedoRequested())},
    {SIGNAL(deleteClicked()), SIGNAL(DeleteRequested())},
    {SIGNAL(selectAllClicked()), SIGNAL(selectAllRequested())},
    {SIGNAL(playPauseClicked()), SIGNAL(PlayPauseRequested())},
    {SIGNAL(stopClicked()), SIGNAL(StopRequested())},
    {SIGNAL(continuePlayClicked()), SIGNAL(ContinuePlayRequested())},
    {SIGNAL(jumpToBarClicked()), SIGNAL(JumpToBarStartRequested())},
    {SIGNAL(prevMarkerClicked()), SIGNAL(SeekPrevMarkerRequested())},
    {SIGNAL(nextMarkerClicked()), SIGNAL(SeekNextMarkerRequested())},
    {SIGNAL(prevBarClicked()), SIGNAL(SeekPrevBarRequested())},
    {SIGNAL(nextBarClicked()), SIGNAL(SeekNextBarRequested())},
    {SIGNAL(zoomInClicked()), SIGNAL(ZoomInRequested())},
    {SIGNAL(zoomOutClicked()), SIGNAL(ZoomOutRequested())},
    {SIGNAL(audioManagerClicked()), SIGNAL(audioManagerClicked())},
    {SIGNAL(mainBackupClicked()), SIGNAL(mainBackupClicked())},
    {SIGNAL(midiCommandsClicked()), SIGNAL(midiCommandsClicked())},
    {SIGNAL(oscManagerClicked()), SIGNAL(oscManagerClicked())},
    {SIGNAL(performanceEssentialsClicked()), SIGNAL(performanceEssentialsClicked())},
    {SIGNAL(openShowClicked()), SIGNAL(openShowClicked())},
    {SIGNAL(newShowClicked()), SIGNAL(newShowClicked())},
    {SIGNAL(importShowClicked()), SIGNAL(importShowClicked())},
};

}  // namespace

// Wires the menu once, for the life of the controller. The edit flags are not pushed here, so the
// menu keeps its own initial values until the first UpdateUndoRedoState.
ResponsiveMenuController::ResponsiveMenuController(bool showAudioManager_, QString appName_, QQuickItem* menuItem,
                                                   QQmlApplicationEngine* engine_, bool oscEnabled_,
                                                   bool showPerformanceEssentials_)
    : QmlController(menuItem, engine_),
      appName(std::move(appName_)),
      showAudioManager(showAudioManager_),
      oscEnabled(oscEnabled_),
      showPerformanceEssentials(showPerformanceEssentials_) {
    // Without a menu nothing is wired, but the switches are already stored, so DriveMenuBar can
    // still serve a bar.
    if (!qmlObject) return;
    ApplySwitches(qmlObject);
    ConnectByName(qmlObject, SIGNAL(aboutClicked()), this, SLOT(AboutClicked_()));
    for (const Relay& relay : kRelays) ConnectByName(qmlObject, relay.menuSignal, this, relay.ownSignal);
}

// A null bar leaves the present one in place. Passing the same bar again returns early, since
// connecting it twice would send each request out twice.
void ResponsiveMenuController::DriveMenuBar(QObject* bar) {
    if (!bar || bar == menuBar) return;
    // The two nulls are wildcards: they cut every connection from the old bar to this controller,
    // and its connections to others stay. Otherwise both bars would go on sending requests. If the
    // old bar was already destroyed, the QPointer is null and Qt has dropped its connections
    // itself.
    if (menuBar) disconnect(menuBar, nullptr, this, nullptr);
    menuBar = bar;
    ApplySwitches(bar);
    // Brings the new bar up to date at once. If undo became possible before the bar was attached,
    // its entry would otherwise stay wrong until the next update.
    ApplyEditState(bar);
    ConnectByName(bar, SIGNAL(aboutClicked()), this, SLOT(AboutClicked_()));
    for (const Relay& relay : kMenuBarRelays) ConnectByName(bar, relay.menuSignal, this, relay.ownSignal);
}

// setProperty finds a property by its name at run time. On a target that does not declare the
// name, it just adds a dynamic property, so a renamed QML property shows no error here.
void ResponsiveMenuController::ApplySwitches(QObject* target) const {
    target->setProperty("showAudioManager", showAudioManager);
    target->setProperty("oscEnabled", oscEnabled);
    target->setProperty("showPerformanceEssentials", showPerformanceEssentials);
    target->setProperty("appName", appName);
}

void ResponsiveMenuController::ApplyEditState(QObject* target) const {
    target->setProperty("canUndo", canUndo);
    target->setProperty("canRedo", canRedo);
    target->setProperty("canSave", canSave);
    target->setProperty("canShare", canShare);
}

// Stores the flags before pushing them, because ApplyEditState reads the members. Menu and bar are
// checked separately: either may be absent and the other still gets the update.
void ResponsiveMenuController::UpdateUndoRedoState(bool canUndo_, bool canRedo_, bool canSave_, bool canShare_) {
    canUndo = canUndo_;
    canRedo = canRedo_;
    canSave = canSave_;
    canShare = canShare_;
    if (qmlObject) ApplyEditState(qmlObject);
    if (menuBar) ApplyEditState(menuBar);
}

// Serves clicks from the menu and from the bar, but the popup is looked up on the menu in both
// cases, so without a menu nothing opens.
void ResponsiveMenuController::AboutClicked_() {
    if (!qmlObject) return;
    // The cast gives null when the property is missing or holds no QObject, and the click then
    // does nothing.
    QObject* about = qvariant_cast<QObject*>(qmlObject->property("aboutWindow"));
    if (about) InvokeQmlFunction(about, "open");
}

}  // namespace zarn::qt
