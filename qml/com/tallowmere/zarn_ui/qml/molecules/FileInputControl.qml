import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Dialogs
import com.tallowmere.zarn_ui

// A read-only file path field with a "Choose" button that opens a file
// dialog; the path changes only through the dialog. Until a file is chosen,
// fileUrl names the folder of this control's own document.
Item {
    id: control

    property alias text: label.text
    property alias value: input.text
    readonly property alias theme: ownTheme
    property alias field: input.field
    property int spacing: 10
    property int fontSize: 16
    property alias button: chooseButton
    property alias nameFilters: fileDialog.nameFilters
    property url fileUrl: Qt.resolvedUrl(".")

    implicitHeight: label.implicitHeight + spacing + input.implicitHeight
    implicitWidth: label.implicitWidth + input.implicitWidth

    ZarnTheme { id: ownTheme }

    Label {
        id: label
        objectName: "label"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 0
        visible: false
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
        anchors.top: parent.top
        anchors.topMargin: control.spacing
        editable: false
    }

    FlatButton {
        id: chooseButton
        objectName: "chooseButton"
        anchors.right: parent.right
        anchors.top: input.top
        anchors.bottom: input.bottom
        width: 60
        text: qsTr("Choose")
        onClicked: fileDialog.open()
        Keys.onReturnPressed: clicked()
    }

    FileDialog {
        id: fileDialog
        objectName: "fileDialog"
        modality: Qt.WindowModal
        onAccepted: {
            control.fileUrl = selectedFile
            control.value = selectedFile.toString().replace("file://", "")
            control.textChanged()
            close()
        }
    }
}
