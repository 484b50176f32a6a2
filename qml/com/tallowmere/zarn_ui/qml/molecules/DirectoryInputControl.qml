import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import com.tallowmere.zarn_ui

// A label over a folder path field with a "Choose" button that opens a folder
// dialog. The chosen folder is shown as a plain path (escapes decoded).
Item {
    id: control

    property alias text: label.text
    property alias value: input.text
    readonly property alias theme: ownTheme
    property alias field: input.field
    property int spacing: 10
    property int fontSize: 16
    property alias button: chooseButton

    implicitHeight: label.implicitHeight + spacing + input.implicitHeight
    implicitWidth: label.implicitWidth + input.implicitWidth

    ZarnTheme { id: ownTheme }

    Label {
        id: label
        objectName: "label"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        text: "Label"
        font.pixelSize: control.fontSize
        color: ownTheme.default_text_color
    }

    RecessedTextInput {
        id: input
        objectName: "input"
        anchors.left: parent.left
        anchors.right: chooseButton.left
        anchors.rightMargin: control.spacing
        anchors.top: label.bottom
        anchors.topMargin: control.spacing
        onTextEdited: control.textChanged()
    }

    FlatButton {
        id: chooseButton
        objectName: "chooseButton"
        anchors.right: parent.right
        anchors.top: input.top
        anchors.bottom: input.bottom
        width: 80
        text: qsTr("Choose")
        onClicked: folderDialog.open()
        Keys.onReturnPressed: clicked()
    }

    FolderDialog {
        id: folderDialog
        objectName: "folderDialog"
        modality: Qt.WindowModal
        onAccepted: {
            control.value = decodeURI(selectedFolder.toString()).replace("file://", "")
            control.textChanged()
            close()
        }
    }
}
