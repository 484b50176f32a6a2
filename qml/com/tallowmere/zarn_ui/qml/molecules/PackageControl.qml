import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// An action button with an on/off option beside it, in one row.
Item {
    id: control

    property alias toggleText: label.text
    property alias buttonText: actionButton.text
    property alias toggled: toggleSwitch.checked
    property alias fontSize: label.font.pixelSize
    property alias toggle: toggleSwitch
    property alias button: actionButton
    property real spacing: 5

    signal clicked()

    implicitHeight: actionButton.implicitHeight + toggleSwitch.implicitHeight
    implicitWidth: actionButton.implicitWidth + toggleSwitch.implicitWidth

    ZarnTheme { id: ownTheme }

    RowLayout {
        anchors.left: parent.left
        anchors.leftMargin: control.spacing
        anchors.verticalCenter: parent.verticalCenter
        spacing: control.spacing

        FlatButton {
            id: actionButton
            objectName: "actionButton"
            Layout.preferredWidth: 80
            text: qsTr("Package")
            onClicked: control.clicked()
            Keys.onReturnPressed: (event) => {
                clicked()
                event.accepted = true
            }
        }
        Switch {
            id: toggleSwitch
            objectName: "toggleSwitch"
            scale: activeFocus ? 0.75 : 0.65
            Keys.onReturnPressed: (event) => {
                toggle()
                event.accepted = true
            }
        }
        Label {
            id: label
            objectName: "label"
            color: ownTheme.default_text_color
        }
    }
}
