import QtQuick
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The older spin box that steps, validates and limits its own value. With
// `underflowWithInfinite`, the number one below `from` stands for infinite.
Item {
    id: control

    property alias value: field.text
    property int intValue: 1
    property int from: 0
    property int to: 99
    property bool underflowWithInfinite: false
    property alias editable: field.editable

    signal validateInput()

    readonly property string infiniteText: qsTr("Infinite")

    implicitHeight: 25
    height: 25

    // Runs on every change of intValue. A number moved into the range is a
    // new change, whose own pass shows it; this pass then stops, so the field
    // never shows a number outside the range.
    function applyIntValue() {
        let shown = intValue
        if (intValue === from && !underflowWithInfinite) {
            minus.enabled = false
        } else if (intValue === from - 1 && underflowWithInfinite) {
            shown = infiniteText
            minus.enabled = false
        } else if (intValue < from) {
            intValue = from
            return
        } else {
            minus.enabled = true
        }
        if (intValue === to) {
            plus.enabled = false
        } else if (intValue > to) {
            intValue = to
            return
        } else {
            plus.enabled = true
        }
        value = shown
    }

    onIntValueChanged: applyIntValue()
    Component.onCompleted: applyIntValue()

    onValidateInput: {
        const n = parseInt(value)
        if (isNaN(n)) {
            if (underflowWithInfinite) {
                value = infiniteText
                intValue = from - 1
            } else {
                value = intValue
            }
            return
        }
        const limited = Math.min(Math.max(n, from), to)
        value = limited
        intValue = limited
    }

    RowLayout {
        id: row
        anchors.fill: parent

        FlatButton {
            id: minus
            objectName: "decrementButton"
            text: "-"
            Layout.preferredWidth: 25
            Layout.preferredHeight: 25
            onClicked: control.intValue -= 1
            onDoubleClicked: control.intValue -= 1
        }
        CustomTextInput {
            id: field
            objectName: "field"
            text: "1"
            Layout.preferredHeight: 25
            Layout.preferredWidth: control.width - 50 - 4 * row.spacing
            horizontalAlignment: TextEdit.AlignHCenter
            onEditingFinished: control.validateInput()
        }
        FlatButton {
            id: plus
            objectName: "incrementButton"
            text: "+"
            Layout.preferredWidth: 25
            Layout.preferredHeight: 25
            onClicked: control.intValue += 1
            onDoubleClicked: control.intValue += 1
        }
    }
}
