import QtQuick
import QtQuick.Window
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// Creates or edits one OSC network destination. The mode chooser offers only
// "udp" (cues always go by UDP), but the mode it was opened with is handed
// back unchanged unless the operator picks one.
Window {
    id: control

    property bool editing: false
    property alias displayName: nameField.text
    property alias ipAddress: ipField.text
    property alias portString: portField.text
    property string mode: "udp"
    property string networkId: ""
    property int rowIndex: -1

    signal confirmed(string ip, int port, string mode, string name)

    // New destinations start from the same defaults every time.
    function openNew() {
        editing = false
        displayName = "New Network Destination"
        ipAddress = "127.0.0.1"
        portString = "8000"
        mode = "udp"
        networkId = ""
        rowIndex = -1
        show()
        nameField.forceActiveFocus()
    }

    function openEdit(index, ip, port, modeText, name, id) {
        editing = true
        rowIndex = index
        ipAddress = ip
        portString = String(port)
        mode = modeText
        displayName = name
        networkId = id
        show()
        nameField.forceActiveFocus()
    }

    // A port that is no number counts as 0; "7.9" is port 7.
    function portValue() {
        const port = parseInt(portField.text, 10)
        return isNaN(port) ? 0 : port
    }

    function accept() {
        control.confirmed(ipAddress, portValue(), mode, displayName)
        control.close()
    }

    ZarnTheme { id: theme }

    title: editing ? "Edit Network Destination" : "Create Network Destination"
    visible: false
    modality: Qt.ApplicationModal
    flags: Qt.Dialog
    width: 470
    height: 220
    color: theme.default_bg_color

    Column {
        anchors.fill: parent
        anchors.margins: 15
        spacing: 10
        // Escape from anything in the window is Cancel.
        Keys.onEscapePressed: control.close()

        Grid {
            columns: 2
            rowSpacing: 8
            columnSpacing: 10
            verticalItemAlignment: Grid.AlignVCenter

            Text { text: "Display Name"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput { id: nameField; objectName: "nameField"; width: 240; implicitHeight: 26 }
            Text { text: "Destination IP Address"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput { id: ipField; objectName: "ipField"; width: 240; implicitHeight: 26 }
            Text { text: "Port"; font: theme.default_font; color: theme.default_text_color }
            RecessedTextInput { id: portField; objectName: "portField"; width: 100; implicitHeight: 26 }
            Text { text: "Mode"; font: theme.default_font; color: theme.default_text_color }
            CustomComboBox {
                objectName: "modeBox"
                width: 100
                model: ["udp"]
                onActivated: (index) => control.mode = model[index]
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 10
            FlatButton {
                objectName: "editCancelButton"
                text: "Cancel"
                isCancel: true
                onClicked: control.close()
            }
            FlatButton {
                objectName: "editOkButton"
                text: "OK"
                isDefault: true
                onClicked: control.accept()
                Keys.onReturnPressed: control.accept()
            }
        }
    }
}
