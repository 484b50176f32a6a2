import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import Qt.labs.platform as Platform
import "export_folder.js" as ExportFolder
import com.tallowmere.zarn_ui

// The application menu: an icon that opens File, Edit, Player, View, Tools
// and Help, the keyboard shortcuts of all their commands, five shortcut-only
// commands, the PDF export dialog and the About window.
//
// The commands are Actions of this item, not of the submenus that list them:
// an Action's shortcut belongs to the window its owner is in, and a closed
// submenu is in no window, so a modal popup (jump to bar, About) could not
// block shortcuts owned there.
Item {
    id: control

    property var imageSource: "qrc:/images/responsive_menu"
    property var imageSize: Qt.size(20, 20)
    property var imageColor: "#D3D3D3"
    property var rootWindow: parent
    property alias aboutWindow: aboutWindow
    property string baseExportName: "Export"
    property bool canUndo: false
    property bool canRedo: false
    property bool canDelete: true
    property bool canSave: false
    property bool canShare: false
    property string appName: "Application"
    property bool showAudioManager: false
    property bool oscEnabled: true
    property bool showPerformanceEssentials: false
    // Cleared when the show data may not be edited: gates the commands
    // that change or store the change log.
    property bool editingEnabled: true
    // The platform whose shortcut notation applies; tests set it.
    property string platformName: Qt.platform.os
    property url supportCenterUrl: "https://www.tallowmere.com/support-center/"
    readonly property alias menu: mainMenu
    readonly property alias exportDialog: exportDialog

    signal getLatestLogClicked()
    signal changelogManagerOpened()
    signal exportChangelogClicked(url path)
    signal saveClicked()
    signal shareClicked()
    signal undo()
    signal redo()
    signal deleteSelected()
    signal selectAll()
    signal playPause()
    signal stop()
    signal continuePlay()
    signal jumpToBarStart()
    signal previousMarker()
    signal nextMarker()
    signal previousBar()
    signal nextBar()
    signal zoomIn()
    signal zoomOut()
    signal audioManagerClicked()
    signal mainBackupClicked()
    signal midiCommandsClicked()
    signal oscManagerClicked()
    signal aboutClicked()
    signal performanceEssentialsClicked()
    signal openShowClicked()
    signal newShowClicked()
    signal importShowClicked()
    signal outputPaths()
    signal selectionStartToCenter()
    signal selectionEndToCenter()
    signal extendSelectionToStart()
    signal extendSelectionToEnd()

    width: 20
    height: 20

    ZarnTheme { id: theme }

    // Shortcuts are written with "Cmd" for the primary modifier; only macOS
    // keeps it, every other platform takes Ctrl.
    function convertShortCutForPlatform(shortcut) {
        const text = String(shortcut)
        if (platformName === "osx")
            return text
        return text.replace(/cmd/gi, "Ctrl")
    }

    // Qt's own file dialog (where the platform has none) is made at the
    // first open and reads no file proposed before: proposed again once open.
    function openExportDialog() {
        exportDialog.open()
        exportDialog.currentFile = ""
        exportDialog.currentFile = Qt.binding(() => exportDialog.folder + "/" + control.baseExportName + ".pdf")
    }

    function quit() {
        if (rootWindow && typeof rootWindow.close === "function")
            rootWindow.close()
        else if (control.Window.window)
            control.Window.window.close()
    }

    Image {
        id: icon
        objectName: "menuIcon"
        anchors.fill: parent
        source: control.imageSource
        sourceSize: Qt.size(2 * control.imageSize.width, 2 * control.imageSize.height)
        fillMode: Image.PreserveAspectFit
        smooth: true
        mipmap: true
        visible: false
    }

    ColorOverlay {
        objectName: "menuIconOverlay"
        anchors.fill: icon
        source: icon
        color: iconArea.containsMouse ? Qt.lighter(control.imageColor, 1.65) : control.imageColor
    }

    MouseArea {
        id: iconArea
        objectName: "menuIconArea"
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.LeftButton
        onClicked: mainMenu.open()
    }

    // Commands of the File menu: shows
    Action { id: openShowAction; objectName: "openShowAction"; text: "Open Show..."; onTriggered: control.openShowClicked() }
    Action { id: newShowAction; objectName: "newShowAction"; text: "New Show from MIDI or MusicXML Files..."; onTriggered: control.newShowClicked() }
    Action { id: importShowAction; objectName: "importShowAction"; text: "Import Show Folder..."; onTriggered: control.importShowClicked() }
    ZarnCustomMenuSeparator { id: showSeparator }

    // Commands of the File menu
    Action { id: downloadLatestLogAction; objectName: "downloadLatestLogAction"; text: "Download Latest Log"; onTriggered: control.getLatestLogClicked() }
    Action { id: viewPastLogsAction; objectName: "viewPastLogsAction"; text: "View Past Logs..."; onTriggered: control.changelogManagerOpened() }
    Action { id: exportLogAction; objectName: "exportLogAction"; text: "Export Event Log..."; onTriggered: control.openExportDialog() }
    Action {
        id: saveAction; objectName: "saveAction"; text: "Save Edits"
        shortcut: control.convertShortCutForPlatform("Cmd+S"); enabled: control.canSave && control.editingEnabled
        onTriggered: control.saveClicked()
    }
    Action {
        id: shareAction; objectName: "shareAction"; text: "Share Edits"
        enabled: control.canShare && control.editingEnabled
        onTriggered: control.shareClicked()
    }
    Action {
        id: quitAction; objectName: "quitAction"; text: "Quit " + control.appName
        shortcut: control.convertShortCutForPlatform("Cmd+Q")
        onTriggered: control.quit()
    }

    // Commands of the Edit menu
    Action {
        id: undoAction; objectName: "undoAction"; text: "Undo"
        shortcut: control.convertShortCutForPlatform("cmd+z"); enabled: control.canUndo && control.editingEnabled
        onTriggered: control.undo()
    }
    Action {
        id: redoAction; objectName: "redoAction"; text: "Redo"
        shortcut: control.convertShortCutForPlatform("cmd+shift+z"); enabled: control.canRedo && control.editingEnabled
        onTriggered: control.redo()
    }
    Action {
        id: deleteAction; objectName: "deleteAction"; text: "Delete"
        shortcut: control.convertShortCutForPlatform("backspace"); enabled: control.canDelete && control.editingEnabled
        onTriggered: control.deleteSelected()
    }
    Action {
        id: selectAllAction; objectName: "selectAllAction"; text: "Select All"
        shortcut: control.convertShortCutForPlatform("cmd+a")
        onTriggered: control.selectAll()
    }

    // Commands of the Player menu
    Action { id: playPauseAction; objectName: "playPauseAction"; text: "Play/Pause"; shortcut: control.convertShortCutForPlatform(" "); onTriggered: control.playPause() }
    Action { id: stopAction; objectName: "stopAction"; text: "Stop"; shortcut: control.convertShortCutForPlatform("Shift+ "); onTriggered: control.stop() }
    Action { id: advanceAction; objectName: "advanceAction"; text: "Advance"; shortcut: control.convertShortCutForPlatform("Right"); onTriggered: control.continuePlay() }
    Action { id: jumpToBarAction; objectName: "jumpToBarAction"; text: "Jump to Bar..."; shortcut: control.convertShortCutForPlatform("Cmd+b"); onTriggered: control.jumpToBarStart() }
    Action { id: previousMarkerAction; objectName: "previousMarkerAction"; text: "Previous Marker"; shortcut: control.convertShortCutForPlatform(","); onTriggered: control.previousMarker() }
    Action { id: nextMarkerAction; objectName: "nextMarkerAction"; text: "Next Marker"; shortcut: control.convertShortCutForPlatform("."); onTriggered: control.nextMarker() }
    Action { id: previousBarAction; objectName: "previousBarAction"; text: "Previous Bar"; shortcut: control.convertShortCutForPlatform("Shift+,"); onTriggered: control.previousBar() }
    Action { id: nextBarAction; objectName: "nextBarAction"; text: "Next Bar"; shortcut: control.convertShortCutForPlatform("Shift+."); onTriggered: control.nextBar() }

    // Commands of the View menu
    Action { id: zoomInAction; objectName: "zoomInAction"; text: "Zoom In Timeline"; shortcut: control.convertShortCutForPlatform("="); onTriggered: control.zoomIn() }
    Action { id: zoomOutAction; objectName: "zoomOutAction"; text: "Zoom Out Timeline"; shortcut: control.convertShortCutForPlatform("-"); onTriggered: control.zoomOut() }

    // Commands of the Tools menu
    Action {
        id: audioManagerAction; objectName: "audioManagerAction"; text: "Audio Manager..."
        shortcut: control.convertShortCutForPlatform("Shift+Cmd+G"); enabled: control.showAudioManager
        onTriggered: control.audioManagerClicked()
    }
    Action {
        id: mainBackupAction; objectName: "mainBackupAction"; text: "Main and Backup..."
        onTriggered: control.mainBackupClicked()
    }
    Action {
        id: midiManagerAction; objectName: "midiManagerAction"; text: "MIDI Manager..."
        shortcut: control.convertShortCutForPlatform("Shift+Cmd+M")
        onTriggered: control.midiCommandsClicked()
    }
    Action {
        id: oscManagerAction; objectName: "oscManagerAction"; text: "OSC Manager..."
        shortcut: control.convertShortCutForPlatform("Shift+Cmd+O"); enabled: control.oscEnabled
        onTriggered: control.oscManagerClicked()
    }

    // The show's stems: which stem each track sounds in, and new stems.
    signal stemsClicked()
    Action {
        id: stemsAction; objectName: "stemsAction"; text: "Stems..."
        onTriggered: control.stemsClicked()
    }

    // The show's own sound effects: files, instances, auditions.
    signal soundEffectsClicked()
    Action {
        id: soundEffectsAction; objectName: "soundEffectsAction"; text: "Sound Effects..."
        onTriggered: control.soundEffectsClicked()
    }

    // Commands of the Help menu
    Action { id: aboutAction; objectName: "aboutAction"; text: "About " + control.appName + "..."; onTriggered: control.aboutClicked() }
    Action {
        id: performanceEssentialsAction; objectName: "performanceEssentialsAction"; text: "Performance Essentials..."
        enabled: control.showPerformanceEssentials
        onTriggered: control.performanceEssentialsClicked()
    }
    Action { id: supportCenterAction; objectName: "supportCenterAction"; text: "ZARN Support Center..."; onTriggered: Qt.openUrlExternally(control.supportCenterUrl) }

    // Shortcut-only commands: the keys are taken, never shown.
    Action {
        objectName: "deleteKeyAction"; text: "Not on Menu, Delete Key"
        shortcut: "Delete"; enabled: control.canDelete && control.editingEnabled
        onTriggered: control.deleteSelected()
    }
    Action { objectName: "selectionStartToCenterAction"; text: "Selection Start to Center"; shortcut: control.convertShortCutForPlatform("q"); onTriggered: control.selectionStartToCenter() }
    Action { objectName: "selectionEndToCenterAction"; text: "Selection End to Center"; shortcut: control.convertShortCutForPlatform("w"); onTriggered: control.selectionEndToCenter() }
    Action { objectName: "extendSelectionToStartAction"; text: "Extend Selection to Start"; shortcut: control.convertShortCutForPlatform("["); onTriggered: control.extendSelectionToStart() }
    Action { objectName: "extendSelectionToEndAction"; text: "Extend Selection to End"; shortcut: control.convertShortCutForPlatform("]"); onTriggered: control.extendSelectionToEnd() }

    ZarnCustomMenuSeparator { id: fileSeparator1 }
    ZarnCustomMenuSeparator { id: fileSeparator2 }
    ZarnCustomMenuSeparator { id: editSeparator }
    ZarnCustomMenuSeparator { id: playerSeparator }

    ZarnCustomMenu {
        id: mainMenu
        objectName: "mainMenu"
        x: icon.x
        y: icon.y + icon.height

        ZarnCustomMenu {
            id: fileMenu
            objectName: "fileMenu"
            title: "File"
            contentData: [openShowAction, newShowAction, importShowAction, showSeparator,
                          downloadLatestLogAction, fileSeparator1, viewPastLogsAction, exportLogAction,
                          saveAction, shareAction, fileSeparator2, quitAction]
        }
        ZarnCustomMenu {
            id: editMenu
            objectName: "editMenu"
            title: "Edit"
            contentData: [undoAction, redoAction, editSeparator, deleteAction, selectAllAction]
        }
        ZarnCustomMenu {
            id: playerMenu
            objectName: "playerMenu"
            title: "Player"
            contentData: [playPauseAction, stopAction, advanceAction, playerSeparator, jumpToBarAction,
                          previousMarkerAction, nextMarkerAction, previousBarAction, nextBarAction]
        }
        ZarnCustomMenu {
            id: viewMenu
            objectName: "viewMenu"
            title: "View"
            contentData: [zoomInAction, zoomOutAction]
        }
        ZarnCustomMenu {
            id: toolsMenu
            objectName: "toolsMenu"
            title: "Tools"
            contentData: [audioManagerAction, stemsAction, mainBackupAction, midiManagerAction, oscManagerAction, soundEffectsAction]
        }
        ZarnCustomMenu {
            id: helpMenu
            objectName: "helpMenu"
            title: "Help"
            minimumContentWidth: 280
            contentData: [aboutAction, performanceEssentialsAction, supportCenterAction]
        }
    }

    Platform.FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: "Export Event Log"
        fileMode: Platform.FileDialog.SaveFile
        nameFilters: ["PDF files (*.pdf)", "All files (*)"]
        defaultSuffix: "pdf"
        folder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        currentFile: folder + "/" + control.baseExportName + ".pdf"
        onAccepted: control.exportChangelogClicked(file)
    }

    AboutWindow {
        id: aboutWindow
        objectName: "aboutWindow"
        // Placed over the whole window, so that it centres in the window
        // rather than around this small icon.
        parent: control.rootWindow && control.rootWindow.contentItem ? control.rootWindow.contentItem : control
        rootWindow: control.rootWindow
        showAcknowledgments: true
    }
}
