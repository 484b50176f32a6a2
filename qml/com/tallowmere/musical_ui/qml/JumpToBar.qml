import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import com.tallowmere.zarn_ui

// The modal bar-number prompt. It hands the typed text to its owner through
// `ok` and `barNum`; the owner answers with `result`, or with `refuse` and
// the reason when the bar exists but no jump is made (this machine follows
// another). The text is neither validated nor interpreted here.
Item {
    id: control

    property string barNum: "0"
    // Why the bar last submitted was not jumped to: shown under the field,
    // the prompt staying open (OK too), until it closes or the next submit.
    property string refusal: ""
    property alias promptText: prompt.text
    readonly property alias popup: popup

    signal ok()

    ZarnTheme { id: theme }

    function open() {
        popup.open()
    }

    function exit() {
        refusal = ""
        field.text = ""
        field.forceActiveFocus()
        popup.close()
    }

    function result(success) {
        if (success) {
            popup.close()
        } else {
            field.text = "Bar not found!"
            field.selectAll()
        }
    }

    function refuse(reason) {
        refusal = reason
        popup.open()
    }

    function submit() {
        refusal = ""
        barNum = field.displayText
        field.text = ""
        field.forceActiveFocus()
        control.ok()
    }

    Popup {
        id: popup
        objectName: "jumpToBarPopup"
        modal: true
        x: 300
        y: 220
        // 280 x 50 at the least; wider when the prompt and the buttons need
        // it, taller by the refusal's lines while one is shown.
        readonly property real rowHeight: Math.max(50, field.height + 10, cancelButton.implicitHeight + 10)
        width: Math.max(280, okButton.x + okButton.width + 10)
        height: rowHeight + (refusalText.visible ? refusalText.height + 10 : 0)
        padding: 0

        background: Rectangle {
            color: theme.light_background_color
        }

        T.Overlay.modal: Rectangle {
            color: "#88000000"
        }

        onOpened: field.forceActiveFocus()
        onClosed: control.exit()

        TextField {
            id: field
            objectName: "barField"
            x: 10
            width: Math.max(120, prompt.x + prompt.implicitWidth + 10)
            height: Math.max(40, implicitHeight)
            y: (popup.rowHeight - height) / 2
            verticalAlignment: TextInput.AlignVCenter
            color: theme.light_text_color
            font: theme.default_font
            leftPadding: 10
            background: Rectangle {
                color: "black"
            }

            Text {
                id: prompt
                objectName: "prompt"
                x: 10
                anchors.verticalCenter: parent.verticalCenter
                text: "Enter Bar Number"
                color: theme.default_text_color
                font: theme.default_font
                visible: field.text === ""
            }

            Keys.onReturnPressed: control.submit()
            Keys.onEnterPressed: control.submit()
        }

        FlatButton {
            id: cancelButton
            objectName: "cancelButton"
            anchors.left: field.right
            anchors.leftMargin: 10
            anchors.verticalCenter: field.verticalCenter
            width: Math.max(60, implicitWidth)
            text: "Cancel"
            onClicked: control.exit()
        }

        FlatButton {
            id: okButton
            objectName: "okButton"
            anchors.left: cancelButton.right
            anchors.leftMargin: 10
            anchors.verticalCenter: field.verticalCenter
            width: Math.max(60, implicitWidth)
            text: "OK"
            onClicked: {
                control.submit()
                // A refusal is read before the prompt goes.
                if (control.refusal === "")
                    control.exit()
            }
        }

        Text {
            id: refusalText
            objectName: "refusalText"
            x: 10
            y: popup.rowHeight
            width: popup.width - 20
            wrapMode: Text.WordWrap
            text: control.refusal
            visible: text !== ""
            color: "#ff6b6b"
            font: theme.default_font
        }
    }
}
