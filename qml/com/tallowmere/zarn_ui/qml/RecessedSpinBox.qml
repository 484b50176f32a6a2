import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// A number field between "-" and "+". It only shows and reports: the buttons
// emit decrementValue() and incrementValue(), typing changes `value`, and the
// user of the spin box steps `intValue`, writes `value` and limits numbers.
Item {
    id: control

    property alias value: field.text
    property int intValue: 1
    property int from: 0
    property int to: 99
    property var defaultValue: "\u221e"
    property alias editable: field.editable
    property real inputWidth: 50
    property alias textIndent: field.textIndent
    property alias inputFocus: field.focus
    property alias decrementButton: minus
    property alias incrementButton: plus

    signal decrementValue()
    signal incrementValue()
    signal textEdited()
    signal editingFinished()

    implicitHeight: 25
    implicitWidth: row.implicitWidth + 2

    onIntValueChanged: {
        minus.enabled = intValue > from
        plus.enabled = intValue < to
    }

    Component.onCompleted: {
        intValue = defaultValue === "\u221e" ? from : Number(defaultValue)
        value = defaultValue
    }

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 0

        FlatButton {
            id: minus
            objectName: "decrementButton"
            text: "-"
            Layout.preferredWidth: 25
            Layout.preferredHeight: 25
            onClicked: control.decrementValue()
            // Connected, so the second click of a double click emits no click.
            onDoubleClicked: {}
        }
        RecessedTextInput {
            id: field
            objectName: "field"
            Layout.fillWidth: true
            Layout.preferredWidth: control.inputWidth
            Layout.preferredHeight: 25
            horizontalAlignment: TextInput.AlignHCenter
            onTextEdited: control.textEdited()
            onEditingFinished: control.editingFinished()
        }
        FlatButton {
            id: plus
            objectName: "incrementButton"
            text: "+"
            Layout.preferredWidth: 25
            Layout.preferredHeight: 25
            onClicked: control.incrementValue()
            // Connected, so the second click of a double click emits no click.
            onDoubleClicked: {}
        }
    }
}
