import QtQuick
import com.tallowmere.zarn_ui
import com.tallowmere.musical_ui

// Creates or edits one output path: its name and the device it plays on. It
// checks nothing; OK sends the texts as they stand.
EditTool {
    id: tool

    property alias pathName: nameField.text
    property alias pathDeviceIndex: deviceSelector.currentIndex
    property var deviceList: ["Speaker 1", "Speaker 2"]

    signal createPathRequest(string pathName, string pathDevice)
    signal changePathRequest(string pathName, string pathDevice)

    // Makes the entry with this text current; no such entry changes nothing.
    function selectDevice(pathDevice) {
        const index = deviceSelector.indexOfValue(pathDevice)
        if (index >= 0)
            deviceSelector.currentIndex = index
    }

    function accept() {
        const device = deviceSelector.currentIndex >= 0 && deviceSelector.currentIndex < deviceList.length
                       ? String(deviceList[deviceSelector.currentIndex]) : ""
        if (isEdit)
            changePathRequest(nameField.text, device)
        else
            createPathRequest(nameField.text, device)
        close()
    }

    width: 250
    height: 250
    title: isEdit ? qsTr("Edit Output Path") : qsTr("Create Output Path")
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    visible: false

    Component.onCompleted: nameField.forceActiveFocus()

    Text {
        id: nameLabel
        x: 10
        y: 15
        text: qsTr("Output Path Name")
        font: tool.theme.default_font
        color: tool.theme.default_text_color
    }
    RecessedTextInput {
        id: nameField
        objectName: "pathNameInput"
        x: 10
        anchors.top: nameLabel.bottom
        anchors.topMargin: 15
        width: tool.width - 20
    }
    Text {
        id: deviceLabel
        x: 10
        anchors.top: nameField.bottom
        anchors.topMargin: 15
        text: qsTr("Output Device")
        font: tool.theme.default_font
        color: tool.theme.default_text_color
    }
    CustomComboBox {
        id: deviceSelector
        objectName: "pathDeviceInput"
        x: 10
        anchors.top: deviceLabel.bottom
        anchors.topMargin: 5
        width: tool.width - 20
        model: tool.deviceList
    }
    StandardEditButtons {
        objectName: "editButtons"
        x: 10
        width: tool.width - 20
        anchors.top: deviceSelector.bottom
        anchors.topMargin: 30
        onOkayClicked: tool.accept()
        onCancelClicked: tool.close()
    }
}
