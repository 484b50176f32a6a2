#pragma once
// The controller of the main window's application menu (the window's `menu`
// item, which it wraps and does not own): it passes the product's switches
// and name to the menu, re-emits the menu's requests as its own signals for
// the main window controller, opens the about popup and keeps the undo, redo,
// save and share entries enabled or disabled.
#include <QPointer>
#include <QString>

#include "musical_ui/controllers/Sources/qml_controller.h"

class QQuickItem;

namespace zarn::qt {

class ResponsiveMenuController : public QmlController {
    Q_OBJECT
public:
    ResponsiveMenuController(bool showAudioManager, QString appName, QQuickItem* menuItem,
                             QQmlApplicationEngine* engine, bool oscEnabled, bool showPerformanceEssentials);

    // Drives a native menu bar (ZarnMenuBar) beside the menu: the same
    // switches, name and edit state, its requests forwarded as the menu's.
    // The bar stays its owner's.
    void DriveMenuBar(QObject* menuBar);

signals:
    void midiCommandsClicked();
    void oscManagerClicked();
    void audioManagerClicked();
    void mainBackupClicked();
    // Never emitted: the menu's About goes straight to AboutClicked_.
    void aboutClicked();
    void performanceEssentialsClicked();
    void openShowClicked();
    void newShowClicked();
    void importShowClicked();
    void UndoRequested();
    void RedoRequested();
    void DeleteRequested();
    void PlayPauseRequested();
    void StopRequested();
    void ContinuePlayRequested();
    // The next four come only from a menu bar: the menu opens the jump-to-bar
    // popup itself, and its change-log entries reach the main window.
    void JumpToBarStartRequested();
    void SeekNextMarkerRequested();
    void SeekPrevMarkerRequested();
    void SeekNextBarRequested();
    void SeekPrevBarRequested();
    void ZoomInRequested();
    void ZoomOutRequested();
    void ViewPastLogsRequested();
    void ExportChangelogClicked(QUrl path);
    void getLatestChangelogClicked();
    void shareRequested();
    void saveRequested();
    void selectAllRequested();

public slots:
    void UpdateUndoRedoState(bool canUndo, bool canRedo, bool canSave, bool canShare);
    void AboutClicked_();

private:
    void ApplySwitches(QObject* target) const;
    void ApplyEditState(QObject* target) const;

    QString appName;
    bool showAudioManager = false;
    bool oscEnabled = false;
    bool showPerformanceEssentials = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canSave = false;
    bool canShare = false;
    QPointer<QObject> menuBar;
};

}  // namespace zarn::qt
