import QtQuick
import QtQuick.Window
import com.tallowmere.zarn_ui

// A message the user dismisses with OK: an icon tinted by the kind of the
// message, a bold heading, the wrapped message (plain or rich text), an
// optional acknowledgement box that OK waits for and an optional
// "Do not show again" box. Escape, Return and Enter press OK.
Window {
    id: control

    // The heading inside the window; the frame shows no title bar.
    property alias title: heading.text
    property alias text: message.text
    property string type: "INFO"
    property bool showCheckbox: false
    property bool makeNeverShowSecret: false
    property bool largerWindow: false
    property bool acknowledgeCheckbox: false
    property string okCheckboxString: "Acknowledge"
    property bool toggleNeverShowHeld: false

    signal accepted()
    signal checkboxConfirmed()

    // OK: the "Do not show again" tick counts even while the box is hidden.
    function acceptDialog() {
        if (neverShowBox.checked) control.checkboxConfirmed()
        control.accepted()
        control.close()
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
    readonly property int fixedWidth: largerWindow ? 500 : 325
    readonly property int fixedHeight: column.height + 32
    width: fixedWidth
    height: fixedHeight
    minimumWidth: fixedWidth
    maximumWidth: fixedWidth
    minimumHeight: fixedHeight
    maximumHeight: fixedHeight

    // Once the user holds the modifier, it alone decides whether the secret
    // box shows.
    onToggleNeverShowHeldChanged: {
        if (makeNeverShowSecret) neverShowBox.visible = toggleNeverShowHeld
    }

    Item {
        id: keyHandler
        objectName: "keyHandler"
        // Sized from the window, not its content item, so the content is
        // laid out (and the height known) before the window first shows.
        x: 16
        y: 16
        width: control.width - 32
        height: control.height - 32
        focus: true

        readonly property bool onMac: Qt.platform.os === "osx" || Qt.platform.os === "macos"
        readonly property int modifierKey: onMac ? Qt.Key_Alt : Qt.Key_Control
        readonly property int modifierFlag: onMac ? Qt.AltModifier : Qt.ControlModifier

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Escape || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                control.acceptDialog()
            }
            if (event.isAutoRepeat) return
            if (event.key === modifierKey || (event.modifiers & modifierFlag)) control.toggleNeverShowHeld = true
            event.accepted = false
        }
        Keys.onReleased: (event) => {
            if (event.isAutoRepeat) return
            // A release of the modifier itself may still carry its flag.
            control.toggleNeverShowHeld = event.key !== modifierKey && (event.modifiers & modifierFlag) !== 0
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
                wrapMode: Text.Wrap
            }
            Text {
                id: message
                objectName: "message"
                width: parent.width
                text: ""
                font: theme.default_font
                color: theme.default_text_color
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignLeft
                textFormat: Text.AutoText
                onLinkActivated: (link) => links.open(link)

                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.NoButton
                    cursorShape: message.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                }
            }
            CustomCheckbox {
                id: acknowledgeBox
                objectName: "acknowledgeCheckbox"
                anchors.horizontalCenter: parent.horizontalCenter
                checkboxTextStr: control.okCheckboxString
                visible: control.acknowledgeCheckbox
            }
            CustomCheckbox {
                id: neverShowBox
                objectName: "neverShowCheckbox"
                anchors.horizontalCenter: parent.horizontalCenter
                checkboxTextStr: "Do not show again"
                visible: control.showCheckbox || (control.makeNeverShowSecret && control.toggleNeverShowHeld)
            }
            FlatButton {
                objectName: "okButton"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "OK"
                isDefault: true
                enabled: !control.acknowledgeCheckbox || acknowledgeBox.checked
                onClicked: control.acceptDialog()
            }
        }
    }
}
