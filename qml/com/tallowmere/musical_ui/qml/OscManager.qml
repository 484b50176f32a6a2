import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt.labs.platform as Platform
import "export_folder.js" as ExportFolder
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The OSC manager: whether incoming OSC is obeyed and on which UDP port, the
// QLab patch export and the network destinations of outgoing cues. OK and
// Return emit okay(); Cancel, Escape and the close button only close the
// window. The destinations change in the working list alone until OK. An OK
// that would delete destinations cues still use is asked about first (the
// controller fills and shows `destinationQuestion`).
FittedWindow {
    id: control

    property alias oscListenPortString: portField.text
    property alias oscEnabled: enabledBox.checked
    // Why the typed port cannot be listened on; empty when it can. OK waits
    // for a usable port.
    property string portProblem: ""
    property alias networkModel: networkList.model
    property string qlabExportDefaultName: ""
    // Documents, or home where there is none, as the event log's export.
    property string defaultQLabLocation: ExportFolder.documentsOrHome(Platform.StandardPaths)
    property int rowHeight: 35
    property alias networkEditWindow: editWindow
    // Asked by the controller before OK deletes destinations that cues use.
    property alias destinationQuestion: inUseQuestion
    property alias qlabFolderDialog: folderDialog
    readonly property bool hasCurrentRow: networkList.currentIndex >= 0 && networkList.currentIndex < networkList.count

    signal okay()
    signal exportQLab(string exportFolder)
    signal createNetwork(string ip, int port, string mode, string name)
    signal editNetwork(int index, string ip, int port, string mode, string name, string networkId)
    signal deleteButton()

    // The dialog is a window of its own: once it is gone the keys come back
    // here, so Escape and Return work as before it opened.
    function takeKeysBack() {
        control.requestActivate()
        content.forceActiveFocus()
    }

    // The widget dialog of the platform takes its folder only once it is
    // open; told before, it starts in the working folder.
    function openExportDialog() {
        folderDialog.open()
        folderDialog.currentFolder = control.defaultQLabLocation
    }

    // The folder the export's dialog chose, as URL text.
    function exportToFolder(folderUrl) {
        control.exportQLab(folderUrl.toString())
    }

    function newNetwork() {
        editWindow.editedRow = -1
        editWindow.networkName = "New Network Destination"
        editWindow.ipAddress = "127.0.0.1"
        editWindow.port = 8000
        editWindow.mode = "udp"
        editWindow.isEdit = false
        editWindow.visible = true
    }

    function editSelected() {
        const row = networkList.currentIndex
        if (!networkModel || !hasCurrentRow)
            return
        editWindow.editedRow = row
        editWindow.ipAddress = networkModel.dataStr(row, "ipAddress")
        editWindow.port = networkModel.dataStr(row, "port")
        editWindow.mode = networkModel.dataStr(row, "mode")
        editWindow.networkName = networkModel.dataStr(row, "name")
        editWindow.networkId = networkModel.dataStr(row, "networkId")
        editWindow.isEdit = true
        editWindow.visible = true
    }

    // A row the controller put back becomes current and is scrolled to.
    function selectRow(row) {
        if (row < 0 || row >= networkList.count)
            return
        networkList.currentIndex = row
        networkList.positionViewAtIndex(row, ListView.Contain)
    }

    // The row after the deleted one becomes current (the last when it was last).
    function deleteSelected() {
        const row = networkList.currentIndex
        if (!networkModel || row < 0)
            return
        networkModel.removeRows(row, 1)
        networkList.currentIndex = Math.min(row, networkList.count - 1)
    }

    onDeleteButton: deleteSelected()
    onVisibleChanged: if (visible) content.forceActiveFocus()

    ZarnTheme { id: theme }

    title: "OSC Manager"
    visible: false
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    // 550 wide at the least, as tall as the content; not resizable.
    content: content
    minimumFitWidth: 550
    color: theme.default_bg_color

    NetworkEditWindow {
        id: editWindow
        objectName: "networkEditWindow"
        transientParent: control
        onCreateRequest: (ip, port, mode, name) => control.createNetwork(ip, port, mode, name)
        onChangeRequest: (ip, port, mode, name, networkId) =>
                         control.editNetwork(networkList.currentIndex, ip, port, mode, name, networkId)
    }

    DestinationInUseWindow {
        id: inUseQuestion
        objectName: "destinationQuestion"
        transientParent: control
        // The manager stays open with the rows back: its keys work again.
        onKeepRequested: control.takeKeysBack()
    }

    Platform.FolderDialog {
        id: folderDialog
        objectName: "qlabFolderDialog"
        title: "Export QLab OSC Patch File"
        currentFolder: control.defaultQLabLocation
        onAccepted: {
            control.takeKeysBack()
            control.exportToFolder(folder)
        }
        onRejected: control.takeKeysBack()
    }

    ColumnLayout {
        id: content
        objectName: "contentColumn"
        spacing: 8
        focus: true
        // Return from anything in the window is OK, Escape is Cancel; no
        // control here uses either key (keypad Enter is not Return).
        Keys.onEscapePressed: control.close()
        Keys.onReturnPressed: control.okay()

        Text {
            text: "Application OSC Settings"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        Rectangle {
            objectName: "settingsPanel"
            Layout.fillWidth: true
            Layout.preferredWidth: settingsColumn.implicitWidth + 32
            Layout.preferredHeight: settingsColumn.implicitHeight + 32
            color: Qt.lighter(theme.default_bg_color, 1.25)

            ColumnLayout {
                id: settingsColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 15

                CustomCheckbox {
                    id: enabledBox
                    objectName: "oscEnabledBox"
                    checkboxTextStr: "Allow incoming OSC connections"
                }
                Row {
                    spacing: 10
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "OSC Listening Port:"
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                    RecessedTextInput {
                        id: portField
                        objectName: "portField"
                        width: Math.round(75 * theme.font_scale)
                        backgroundColor: theme.light_background_color
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "(UDP)"
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                }
                // A line of its own that wraps: the window keeps its width.
                Text {
                    objectName: "portProblemText"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 0
                    text: control.portProblem
                    visible: text !== ""
                    wrapMode: Text.Wrap
                    font: theme.small_font
                    color: theme.caesuraColor
                }
                Row {
                    spacing: 10
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Export QLab OSC Patch File"
                        font: theme.default_font
                        color: theme.default_text_color
                    }
                    FlatButton {
                        objectName: "exportButton"
                        text: "Export"
                        onClicked: control.openExportDialog()
                    }
                }
            }
        }

        Text {
            text: "Network Paths"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        Rectangle {
            objectName: "networkPanel"
            Layout.fillWidth: true
            Layout.preferredWidth: networkColumn.implicitWidth + 32
            Layout.preferredHeight: networkColumn.implicitHeight + 32
            color: Qt.lighter(theme.default_bg_color, 1.25)
            clip: true

            ColumnLayout {
                id: networkColumn
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 15

                CustomTwoColumnListView {
                    id: networkList
                    objectName: "networkList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 200
                    rowHeight: Math.max(30, Math.round(30 * theme.font_scale))
                    // The columns share what the spacer and the scroll bar leave.
                    colWidths: [(width - leftSpacerWidth - 20) * 0.45, (width - leftSpacerWidth - 20) * 0.55]
                    // With no current row (an empty list), a new row becomes current.
                    onCountChanged: if (currentIndex < 0 && count > 0) currentIndex = 0
                }
                Row {
                    id: editButtons
                    objectName: "editButtonRow"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredHeight: Math.max(control.rowHeight, implicitHeight)
                    spacing: 10
                    FlatButton { objectName: "newButton"; text: "New Network"; onClicked: control.newNetwork() }
                    FlatButton {
                        objectName: "editButton"; text: "Edit"
                        enabled: control.hasCurrentRow
                        onClicked: control.editSelected()
                    }
                    FlatButton {
                        objectName: "deleteButton"; text: "Delete"
                        enabled: control.hasCurrentRow
                        onClicked: control.deleteButton()
                    }
                }
            }
        }
        RowLayout {
            id: buttons
            objectName: "okCancelRow"
            Layout.alignment: Qt.AlignRight
            spacing: 10
            FlatButton {
                objectName: "cancelButton"
                text: "Cancel"
                isCancel: true
                onClicked: control.close()
            }
            FlatButton {
                objectName: "okButton"
                text: "OK"
                isDefault: true
                enabled: control.portProblem === ""
                onClicked: control.okay()
            }
        }
        Item { Layout.fillHeight: true }
    }
}
