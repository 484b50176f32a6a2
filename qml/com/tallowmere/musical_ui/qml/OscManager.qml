import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// The OSC manager: whether incoming OSC is obeyed and on which UDP port, the
// QLab patch export and the network destinations of outgoing cues. OK (or
// Return on a focused button) emits okay(); Cancel, Escape and the close
// button only hide the window.
Window {
    id: control

    property alias oscListenPortString: portField.text
    property alias oscEnabled: enabledBox.checked
    // Why the typed port cannot be listened on; empty when it can. OK waits
    // for a usable port.
    property string portProblem: ""
    property alias networkModel: networkList.model
    property string qlabExportDefaultName: ""
    property string defaultQLabLocation: ""
    property alias networkEditWindow: editWindow
    property alias qlabFolderDialog: folderDialog

    signal okay()
    signal exportQLab(string exportFolder)
    signal createNetwork(string ip, int port, string mode, string name)
    signal editNetwork(int index, string ip, int port, string mode, string name, string networkId)
    // Declared for peers; the Delete button removes the row itself.
    signal deleteNetwork(int index)

    // The folder the export's dialog chose, as URL text.
    function exportToFolder(folderUrl) {
        control.exportQLab(folderUrl.toString())
    }

    function newNetwork() {
        editWindow.openNew()
    }

    function editSelected() {
        const row = networkList.currentIndex
        if (!networkModel || row < 0 || row >= networkList.count)
            return
        editWindow.openEdit(row, networkModel.dataStr(row, "ipAddress"), networkModel.dataStr(row, "port"),
                            networkModel.dataStr(row, "mode"), networkModel.dataStr(row, "name"),
                            networkModel.dataStr(row, "networkId"))
    }

    // The row after the deleted one becomes current (the last when it was last).
    function deleteSelected() {
        const row = networkList.currentIndex
        if (!networkModel || row < 0)
            return
        networkModel.removeRows(row, 1)
        networkList.currentIndex = Math.min(row, networkList.count - 1)
    }

    ZarnTheme { id: theme }

    title: "OSC Manager"
    visible: false
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    width: 560
    height: 470
    minimumWidth: 480
    minimumHeight: 420
    color: theme.default_bg_color

    NetworkEditWindow {
        id: editWindow
        objectName: "networkEditWindow"
        transientParent: control
        onConfirmed: (ip, port, mode, name) => {
            if (editing)
                control.editNetwork(rowIndex, ip, port, mode, name, networkId)
            else
                control.createNetwork(ip, port, mode, name)
        }
    }

    FolderDialog {
        id: folderDialog
        objectName: "qlabFolderDialog"
        title: "Export QLab OSC Patch File"
        currentFolder: control.defaultQLabLocation
        onAccepted: control.exportToFolder(selectedFolder)
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: 15
        spacing: 10
        // Escape from anything in the window is Cancel.
        Keys.onEscapePressed: control.close()
        // Return on any focused button but Cancel is OK; keypad Enter is not.
        Keys.onReturnPressed: control.okay()

        Text {
            text: "Application OSC Settings"
            font: theme.heavy_label
            color: theme.light_text_color
        }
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
                width: 90
                implicitHeight: 26
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "(UDP)"
                font: theme.small_font
                color: theme.dim_text_color
            }
            Text {
                objectName: "portProblemText"
                anchors.verticalCenter: parent.verticalCenter
                text: control.portProblem
                visible: text !== ""
                font: theme.small_font
                color: theme.caesuraColor
            }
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
                onClicked: folderDialog.open()
            }
        }

        Text {
            text: "Network Paths"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        CustomTwoColumnListView {
            id: networkList
            objectName: "networkList"
            width: content.width
            height: content.height - y - buttons.height - 2 * content.spacing - editButtons.height
        }
        Row {
            id: editButtons
            spacing: 10
            FlatButton { objectName: "newButton"; text: "New Network"; onClicked: control.newNetwork() }
            FlatButton { objectName: "editButton"; text: "Edit"; onClicked: control.editSelected() }
            FlatButton { objectName: "deleteButton"; text: "Delete"; onClicked: control.deleteSelected() }
        }
        Row {
            id: buttons
            anchors.right: parent.right
            spacing: 10
            FlatButton {
                objectName: "cancelButton"
                text: "Cancel"
                isCancel: true
                onClicked: control.close()
                // Return on Cancel is no OK.
                Keys.onReturnPressed: (event) => event.accepted = true
            }
            FlatButton {
                objectName: "okButton"
                text: "OK"
                isDefault: true
                enabled: control.portProblem === ""
                onClicked: control.okay()
            }
        }
    }
}
