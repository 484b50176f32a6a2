import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import Qt.labs.platform as Platform
import "export_folder.js" as ExportFolder
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// Brings a show folder from elsewhere (a memory stick, a download) into the
// data folder: choose the folder, read what the controller found in it, and
// Import (the default: Return) copies it and opens it. A folder that is no
// show is refused in words, with nothing copied. Escape is Cancel.
FittedWindow {
    id: window

    property string sourceFolder: ""
    // What the checked folder holds, or why it cannot be imported.
    property string summary: ""
    property string problem: ""
    property bool checked: false
    property bool busy: false
    readonly property alias replaceQuestion: replaceQuestion
    readonly property alias folderDialog: folderDialog

    signal folderChosen(url folder)
    signal importShow()

    function requestImport() {
        if (checked && !busy)
            window.importShow()
    }

    title: "Import Show Folder"
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    content: column
    minimumFitWidth: Math.round(520 * theme.font_scale)
    color: theme.default_bg_color
    visible: false

    ZarnTheme { id: theme }
    Shortcut {
        sequences: ["Return", "Enter"]
        enabled: !replaceQuestion.visible
        onActivated: window.requestImport()
    }

    ReplaceShowQuestion {
        id: replaceQuestion
        objectName: "replaceQuestion"
        transientParent: window
    }

    ChoiceFolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        title: "Choose a Show Folder"
        currentFolder: ExportFolder.documentsOrHome(Platform.StandardPaths)
        onAccepted: window.folderChosen(folder)
    }

    ColumnLayout {
        id: column
        spacing: 12

        Text {
            text: "Show folder"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            text: "A show folder holds the show data, its change logs, and its score and sound effects if it has any. "
                  + "It is read and checked before anything is copied."
            wrapMode: Text.Wrap
            font: theme.default_font
            color: theme.default_text_color
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 10
            Text {
                objectName: "sourceFolderText"
                Layout.fillWidth: true
                Layout.preferredWidth: 0
                text: window.sourceFolder === "" ? "No folder chosen yet." : window.sourceFolder
                textFormat: Text.PlainText
                wrapMode: Text.WrapAtWordBoundaryOrAnywhere
                font: theme.default_font
                color: theme.light_text_color
            }
            FlatButton {
                objectName: "chooseFolderButton"
                text: "Choose Folder..."
                enabled: !window.busy
                onClicked: folderDialog.open()
            }
        }
        Text {
            objectName: "summaryText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: text !== ""
            text: window.summary
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: theme.default_font
            color: theme.default_text_color
        }
        Text {
            objectName: "problemText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            visible: text !== ""
            text: window.problem
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font: theme.default_font
            color: "#ff6b6b"
        }
        FlatProgressBar {
            objectName: "copyProgress"
            Layout.fillWidth: true
            visible: window.busy
            indeterminate: true
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            FlatButton {
                objectName: "cancelButton"
                text: "Cancel"
                enabled: !window.busy
                onClicked: window.close()
            }
            FlatButton {
                objectName: "importButton"
                text: "Import"
                isDefault: true
                enabled: window.checked && !window.busy
                onClicked: window.requestImport()
            }
        }
    }
}
