import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Asks the user for a decision, optionally with a line of text and a
// confirmation box: an icon tinted by kind, a bold heading, the message and
// the buttons Cancel, OK and an optional third ("negate") button. Each button
// closes the window before it signals. Escape cancels (or negates with
// escToNegate); Return accepts once the confirmation, if any, is ticked, or
// negates with returnToNegate, where the safe answer is the third button.
Window {
    id: control

    property string type: "INFO"
    // The heading inside the window; the frame shows no title bar.
    property alias title: heading.text
    property alias text: message.text
    property alias value: input.text
    property bool showConfirmation: false
    property bool escToNegate: false
    property bool returnToNegate: false
    property string confirmationPreamble: "Please confirm before you go on:"
    property string confirmationText: "I understand"
    property alias acceptButtonText: okButton.text
    property alias cancelButtonText: cancelButton.text
    property alias negateButtonText: negateButton.text
    property bool showNegateButton: false
    property bool showInputField: true

    signal accepted()
    signal cancelled()
    signal negated()

    readonly property bool confirmed: !showConfirmation || confirmationBox.checked

    function acceptDialog() {
        control.close()
        control.accepted()
    }
    function cancelDialog() {
        control.close()
        control.cancelled()
    }
    function negateDialog() {
        control.close()
        control.negated()
    }

    ZarnTheme { id: theme }
    DialogKind { id: kind; type: control.type }
    SafeLinkOpener { id: links }

    visible: false
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.WindowCloseButtonHint | Qt.Dialog
    color: theme.default_bg_color_popup
    // The size follows the content and the user cannot change it. The limits
    // follow the content directly, not the window's size, which the window
    // system reports back later.
    readonly property int fixedWidth: 425
    readonly property int fixedHeight: column.height + 32
    width: fixedWidth
    height: fixedHeight
    minimumWidth: fixedWidth
    maximumWidth: fixedWidth
    minimumHeight: fixedHeight
    maximumHeight: fixedHeight

    onClosing: console.log("Closing")
    // The field takes the keys when it shows; otherwise the window's item
    // does, so Escape and Return always arrive.
    onVisibleChanged: {
        if (!visible) return
        if (showInputField) input.forceActiveFocus()
        else keyHandler.forceActiveFocus()
    }

    FocusScope {
        id: keyHandler
        objectName: "keyHandler"
        // Sized from the window, not its content item, so the content is
        // laid out (and the height known) before the window first shows.
        x: 16
        y: 16
        width: control.width - 32
        height: control.height - 32
        focus: true

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape) {
                event.accepted = true
                if (control.escToNegate) control.negateDialog()
                else control.cancelDialog()
            } else if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true
                if (control.returnToNegate && control.showNegateButton) control.negateDialog()
                else if (control.confirmed) control.acceptDialog()
            }
        }

        Column {
            id: column
            width: parent.width
            spacing: 16

            DialogIcon {
                objectName: "icon"
                anchors.horizontalCenter: parent.horizontalCenter
                source: kind.iconSource
                tint: kind.tint
            }
            Text {
                id: heading
                objectName: "heading"
                width: parent.width
                text: ""
                color: theme.light_text_color
                font.family: theme.default_font.family
                font.pixelSize: theme.default_font.pixelSize + 1
                font.bold: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
            }
            Text {
                id: message
                objectName: "message"
                width: parent.width
                text: ""
                font: theme.default_font
                color: theme.default_text_color
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                onLinkActivated: (link) => links.open(link)
            }
            Text {
                id: preamble
                objectName: "preamble"
                width: parent.width
                text: control.confirmationPreamble
                font: theme.default_font
                color: theme.default_text_color
                linkColor: "white"
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                visible: control.confirmationPreamble !== "" && control.showConfirmation
                onLinkActivated: (link) => links.open(link)

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: preamble.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
            CustomCheckbox {
                id: confirmationBox
                objectName: "confirmationCheckbox"
                checkboxTextStr: control.confirmationText
                checkboxTextColor: "white"
                visible: control.showConfirmation
            }
            RecessedTextInput {
                id: input
                objectName: "inputField"
                width: parent.width
                anchors.horizontalCenter: parent.horizontalCenter
                visible: control.showInputField
                focus: true
                backgroundColor: Qt.lighter(theme.default_bg_color, 1.5)
            }
            RowLayout {
                objectName: "buttonRow"
                width: parent.width
                spacing: 0

                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: cancelButton.implicitWidth
                    Layout.preferredWidth: cancelButton.implicitWidth
                    implicitHeight: cancelButton.implicitHeight
                    FlatButton {
                        id: cancelButton
                        objectName: "cancelButton"
                        anchors.centerIn: parent
                        text: "Cancel"
                        onClicked: control.cancelDialog()
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: okButton.implicitWidth
                    Layout.preferredWidth: okButton.implicitWidth
                    implicitHeight: okButton.implicitHeight
                    FlatButton {
                        id: okButton
                        objectName: "okButton"
                        anchors.centerIn: parent
                        text: "OK"
                        isDefault: !(control.returnToNegate && control.showNegateButton)
                        enabled: control.confirmed
                                 && (!control.showInputField || control.value.trim() !== "")
                        onClicked: control.acceptDialog()
                    }
                }
                Item {
                    Layout.fillWidth: true
                    Layout.minimumWidth: negateButton.implicitWidth
                    Layout.preferredWidth: negateButton.implicitWidth
                    implicitHeight: negateButton.implicitHeight
                    visible: control.showNegateButton
                    FlatButton {
                        id: negateButton
                        objectName: "negateButton"
                        anchors.centerIn: parent
                        text: ""
                        isDefault: control.returnToNegate
                        onClicked: control.negateDialog()
                    }
                }
            }
        }
    }
}
