import QtQuick
import Qt.labs.platform as Platform
import "export_folder.js" as ExportFolder

// The native menu bar: the commands of the application menu under signal
// names of their own, for a window that wants the platform's menu bar. It
// has no icon, no shortcut-only commands and no About window; the menu
// controller drives it beside the application menu.
Platform.MenuBar {
    id: control

    property bool canUndo: false
    property bool canRedo: false
    property bool canDelete: true
    property bool canSave: false
    property bool canShare: false
    property string appName: "Application"
    property bool showAudioManager: true
    property bool oscEnabled: true
    property bool showPerformanceEssentials: false
    property url supportCenterUrl: "https://www.tallowmere.com/support-center/"
    readonly property bool onMac: Qt.platform.os === "osx"
    readonly property alias exportDialog: exportDialog

    signal getLatestLogClicked()
    signal viewPastLogsClicked()
    signal exportChangelogClicked(url path)
    signal saveClicked()
    signal shareClicked()
    signal undoClicked()
    signal redoClicked()
    signal deleteClicked()
    signal selectAllClicked()
    signal playPauseClicked()
    signal stopClicked()
    signal continuePlayClicked()
    signal jumpToBarClicked()
    signal prevMarkerClicked()
    signal nextMarkerClicked()
    signal prevBarClicked()
    signal nextBarClicked()
    signal zoomInClicked()
    signal zoomOutClicked()
    signal audioManagerClicked()
    signal mainBackupClicked()
    signal midiCommandsClicked()
    signal oscManagerClicked()
    signal aboutClicked()
    signal performanceEssentialsClicked()
    signal openShowClicked()
    signal newShowClicked()
    signal importShowClicked()

    Platform.Menu {
        objectName: "fileMenu"
        title: "&File"
        // Shows
        Platform.MenuItem { objectName: "openShowItem"; text: "Open Show..."; onTriggered: control.openShowClicked() }
        Platform.MenuItem { objectName: "newShowItem"; text: "New Show from MIDI or MusicXML Files..."; onTriggered: control.newShowClicked() }
        Platform.MenuItem { objectName: "importShowItem"; text: "Import Show Folder..."; onTriggered: control.importShowClicked() }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            objectName: "downloadLatestLogItem"; text: "Download Latest Log"; role: Platform.MenuItem.NoRole
            onTriggered: control.getLatestLogClicked()
        }
        Platform.MenuSeparator {}
        Platform.MenuItem { objectName: "viewPastLogsItem"; text: "View Past Logs..."; onTriggered: control.viewPastLogsClicked() }
        Platform.MenuItem { objectName: "exportLogItem"; text: "Export Event Log..."; onTriggered: exportDialog.open() }
        Platform.MenuItem {
            objectName: "saveItem"; text: "Save Edits"; shortcut: "Ctrl+S"; enabled: control.canSave
            onTriggered: control.saveClicked()
        }
        Platform.MenuItem {
            objectName: "shareItem"; text: "Share Edits"; enabled: control.canShare
            onTriggered: control.shareClicked()
        }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            objectName: "quitItem"; text: "Quit " + control.appName; shortcut: "Ctrl+Q"; role: Platform.MenuItem.NoRole
            onTriggered: Qt.quit()
        }
    }
    Platform.Menu {
        objectName: "editMenu"
        title: "Edit"
        Platform.MenuItem {
            objectName: "undoItem"; text: "Undo"; shortcut: "Ctrl+z"; enabled: control.canUndo
            onTriggered: control.undoClicked()
        }
        Platform.MenuItem {
            objectName: "redoItem"; text: "Redo"; shortcut: "Shift+Ctrl+z"; enabled: control.canRedo
            onTriggered: control.redoClicked()
        }
        Platform.MenuSeparator {}
        Platform.MenuItem {
            objectName: "deleteItem"; text: "Delete"; shortcut: "Backspace"; enabled: control.canDelete
            onTriggered: control.deleteClicked()
        }
        Platform.MenuItem { objectName: "selectAllItem"; text: "Select All"; shortcut: "Ctrl+a"; onTriggered: control.selectAllClicked() }
    }
    Platform.Menu {
        objectName: "playerMenu"
        title: "Player"
        Platform.MenuItem { objectName: "playPauseItem"; text: "Play/Pause"; shortcut: " "; onTriggered: control.playPauseClicked() }
        Platform.MenuItem { objectName: "stopItem"; text: "Stop"; shortcut: "Shift+ "; onTriggered: control.stopClicked() }
        Platform.MenuItem { objectName: "advanceItem"; text: "Advance"; shortcut: "Right"; onTriggered: control.continuePlayClicked() }
        Platform.MenuSeparator {}
        Platform.MenuItem { objectName: "jumpToBarItem"; text: "Jump to Bar..."; shortcut: "Ctrl+b"; onTriggered: control.jumpToBarClicked() }
        Platform.MenuItem { objectName: "previousMarkerItem"; text: "Previous Marker"; shortcut: ","; onTriggered: control.prevMarkerClicked() }
        Platform.MenuItem { objectName: "nextMarkerItem"; text: "Next Marker"; shortcut: "."; onTriggered: control.nextMarkerClicked() }
        Platform.MenuItem { objectName: "previousBarItem"; text: "Previous Bar"; shortcut: "Shift+,"; onTriggered: control.prevBarClicked() }
        Platform.MenuItem { objectName: "nextBarItem"; text: "Next Bar"; shortcut: "Shift+."; onTriggered: control.nextBarClicked() }
    }
    Platform.Menu {
        objectName: "viewMenu"
        title: "View"
        Platform.MenuItem { objectName: "zoomInItem"; text: "Zoom In Timeline"; shortcut: "="; onTriggered: control.zoomInClicked() }
        Platform.MenuItem { objectName: "zoomOutItem"; text: "Zoom Out Timeline"; shortcut: "-"; onTriggered: control.zoomOutClicked() }
    }
    Platform.Menu {
        objectName: "toolsMenu"
        title: "Tools"
        Platform.MenuItem {
            objectName: "audioManagerItem"; text: "Audio Manager..."; shortcut: "Shift+Ctrl+G"
            role: Platform.MenuItem.NoRole; enabled: control.showAudioManager
            onTriggered: control.audioManagerClicked()
        }
        Platform.MenuItem {
            objectName: "mainBackupItem"; text: "Main and Backup..."
            role: Platform.MenuItem.NoRole
            onTriggered: control.mainBackupClicked()
        }
        Platform.MenuItem {
            objectName: "midiManagerItem"; text: "MIDI Manager..."; shortcut: "Shift+Ctrl+M"
            role: Platform.MenuItem.NoRole
            onTriggered: control.midiCommandsClicked()
        }
        Platform.MenuItem {
            objectName: "oscManagerItem"; text: "OSC Manager..."; shortcut: "Shift+Ctrl+O"
            role: Platform.MenuItem.NoRole; enabled: control.oscEnabled
            onTriggered: control.oscManagerClicked()
        }
    }
    Platform.Menu {
        objectName: "helpMenu"
        title: "Help"
        Platform.MenuItem {
            objectName: "aboutMacItem"; text: "About " + control.appName + "..."
            role: Platform.MenuItem.AboutRole; visible: control.onMac
            onTriggered: control.aboutClicked()
        }
        Platform.MenuItem {
            objectName: "aboutItem"; text: "About " + control.appName + "..."; role: Platform.MenuItem.NoRole
            onTriggered: control.aboutClicked()
        }
        Platform.MenuItem {
            objectName: "performanceEssentialsItem"; text: "Performance Essentials..."
            role: Platform.MenuItem.NoRole; enabled: control.showPerformanceEssentials
            onTriggered: control.performanceEssentialsClicked()
        }
        Platform.MenuItem {
            objectName: "supportCenterMacItem"; text: "ZARN Support Center..."
            role: Platform.MenuItem.ApplicationSpecificRole; visible: control.onMac
            onTriggered: Qt.openUrlExternally(control.supportCenterUrl)
        }
        Platform.MenuItem {
            objectName: "supportCenterItem"; text: "ZARN Support Center..."; role: Platform.MenuItem.NoRole
            onTriggered: Qt.openUrlExternally(control.supportCenterUrl)
        }
    }

    // As the application menu's, without a proposed file name.
    Platform.FileDialog {
        id: exportDialog
        objectName: "exportDialog"
        title: "Export Event Log"
        fileMode: Platform.FileDialog.SaveFile
        nameFilters: ["PDF files (*.pdf)", "All files (*)"]
        defaultSuffix: "pdf"
        folder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: control.exportChangelogClicked(file)
    }
}
