#include "musical_ui/controllers/Sources/responsive_menu_controller.h"

#include <QMetaObject>
#include <QQuickItem>

#include "musical_ui/controllers/Sources/qml_invoke.h"

namespace zarn::qt {
namespace {

// Menu signal -> this controller's signal, in the order they are connected.
struct Relay {
    const char* menuSignal;
    const char* ownSignal;
};
const Relay kRelays[] = {
    {SIGNAL(performanceEssentialsClicked()), SIGNAL(performanceEssentialsClicked())},
    {SIGNAL(midiCommandsClicked()), SIGNAL(midiCommandsClicked())},
    {SIGNAL(oscManagerClicked()), SIGNAL(oscManagerClicked())},
    {SIGNAL(audioManagerClicked()), SIGNAL(audioManagerClicked())},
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
};

}  // namespace

ResponsiveMenuController::ResponsiveMenuController(bool showAudioManager, QString appName_, QQuickItem* menuItem,
                                                   QQmlApplicationEngine* engine_, bool oscEnabled,
                                                   bool showPerformanceEssentials)
    : QmlController(menuItem, engine_), appName(std::move(appName_)) {
    if (!qmlObject) return;
    qmlObject->setProperty("showAudioManager", showAudioManager);
    qmlObject->setProperty("oscEnabled", oscEnabled);
    qmlObject->setProperty("showPerformanceEssentials", showPerformanceEssentials);
    qmlObject->setProperty("appName", appName);

    ConnectByName(qmlObject, SIGNAL(aboutClicked()), this, SLOT(AboutClicked_()));
    for (const Relay& relay : kRelays) ConnectByName(qmlObject, relay.menuSignal, this, relay.ownSignal);
}

void ResponsiveMenuController::UpdateUndoRedoState(bool canUndo, bool canRedo, bool canSave, bool canShare) {
    if (!qmlObject) return;
    qmlObject->setProperty("canUndo", canUndo);
    qmlObject->setProperty("canRedo", canRedo);
    qmlObject->setProperty("canSave", canSave);
    qmlObject->setProperty("canShare", canShare);
}

void ResponsiveMenuController::AboutClicked_() {
    if (!qmlObject) return;
    QObject* about = qvariant_cast<QObject*>(qmlObject->property("aboutWindow"));
    if (about) InvokeQmlFunction(about, "open");
}

}  // namespace zarn::qt
