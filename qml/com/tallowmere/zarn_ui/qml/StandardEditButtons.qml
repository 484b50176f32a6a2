import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The Cancel / OK row of the tool windows. It never closes its window: the
// tool reacts to okayClicked() and cancelClicked(). Escape and Return that
// reach the row (from either button) count as Cancel and OK.
Item {
    id: buttons

    property alias okButton: ok
    property alias cancelButton: cancel

    signal okayClicked()
    signal cancelClicked()

    implicitWidth: row.implicitWidth
    implicitHeight: cancel.implicitHeight

    Keys.onEscapePressed: cancelClicked()
    Keys.onReturnPressed: okayClicked()

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 20

        Rectangle {
            Layout.fillWidth: true
            color: "transparent"
        }
        FlatButton {
            id: cancel
            objectName: "cancelButton"
            Layout.preferredWidth: 80
            Layout.alignment: Qt.AlignRight
            text: qsTr("Cancel")
            onClicked: buttons.cancelClicked()
        }
        FlatButton {
            id: ok
            objectName: "okButton"
            Layout.preferredWidth: cancel.width
            Layout.alignment: Qt.AlignRight
            text: qsTr("OK")
            isDefault: true
            onClicked: buttons.okayClicked()
        }
    }
}
