import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// A label over a sunken one-line text field. textChanged() also follows each
// edit the user types, so a form can watch one signal for both.
Item {
    id: control

    property alias text: label.text
    property alias value: input.text
    readonly property alias theme: ownTheme
    property alias field: input.field
    property int spacing: 5
    property int fontSize: 16
    property alias hasFocus: control.focus

    implicitHeight: label.implicitHeight + spacing + input.implicitHeight
    implicitWidth: label.implicitWidth + input.implicitWidth

    onFocusChanged: if (focus) input.forceActiveFocus()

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
        anchors.right: parent.right
        anchors.top: label.bottom
        anchors.topMargin: control.spacing
        onTextEdited: control.textChanged()
    }
}
