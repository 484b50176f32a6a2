import QtQuick
import com.tallowmere.zarn_ui

// The older plain white field of CustomSpinBox. Its editor takes several
// lines: Return adds a line break, and editing ends only when it loses focus.
Rectangle {
    id: control

    property alias text: editor.text
    property alias editable: editor.enabled
    property alias horizontalAlignment: editor.horizontalAlignment

    signal editingFinished()

    color: "white"
    height: 25
    implicitHeight: 25

    TextEdit {
        id: editor
        objectName: "editor"
        anchors.fill: parent
        anchors.leftMargin: 15
        anchors.rightMargin: 15
        color: "black"
        verticalAlignment: TextEdit.AlignVCenter
        selectByMouse: true
        onEditingFinished: control.editingFinished()
    }
}
