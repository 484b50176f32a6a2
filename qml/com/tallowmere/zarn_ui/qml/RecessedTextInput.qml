import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The one-row text field of the interface: sunk into the surface, framed
// while focused, selecting its whole text whenever it gains focus (so typing
// replaces the old value), showing a long text from its start while not
// being edited, and offering Copy, Cut and Paste on a right click.
Rectangle {
    id: control

    property alias text: editor.text
    property alias textColor: editor.color
    property alias editable: editor.enabled
    property alias horizontalAlignment: editor.horizontalAlignment
    property real textIndent: 5
    property alias font: editor.font
    property alias field: editor
    property alias backgroundColor: background.color
    property alias rectHeight: control.implicitHeight

    signal editingFinished()
    signal textEdited()

    // Focusing the field always lands in its editor.
    function forceActiveFocus() {
        editor.forceActiveFocus()
    }

    ZarnTheme { id: theme }

    readonly property color editableBackground: Qt.lighter(theme.default_bg_color, 1.25)

    clip: true
    implicitWidth: editor.implicitWidth
    implicitHeight: editor.implicitHeight + 6
    onFocusChanged: if (focus) editor.forceActiveFocus()
    Component.onCompleted: if (focus) editor.forceActiveFocus()

    Rectangle {
        id: background
        anchors.fill: parent
        color: editor.enabled ? control.editableBackground : Qt.lighter(control.editableBackground, 0.8)

        RecessedBevel {}

        Rectangle {
            objectName: "focusFrame"
            anchors.fill: parent
            color: "transparent"
            border.width: 2
            border.color: theme.default_selected_color_intense
            opacity: 0.7
            visible: editor.activeFocus
        }
    }

    TextInput {
        id: editor
        objectName: "editor"
        anchors.fill: parent
        anchors.leftMargin: control.textIndent
        verticalAlignment: TextInput.AlignVCenter
        selectByMouse: true
        selectionColor: theme.default_selected_color_intense
        font: theme.default_font
        color: enabled ? theme.default_text_color : Qt.lighter(theme.default_text_color, 0.8)
        activeFocusOnTab: true

        // A click places the cursor after focus arrives, so the selection
        // is made once the press has been handled.
        onActiveFocusChanged: {
            if (activeFocus)
                Qt.callLater(() => { if (editor && editor.activeFocus) editor.selectAll() })
            else
                showStart()
        }
        onTextChanged: if (!activeFocus) showStart()

        // A field not being edited shows its text from the start, however
        // long: a text set from outside or left after editing would
        // otherwise stay scrolled to its end, its first words out of view.
        // Its own context menu takes the focus for a while: the selection
        // stays for Copy and Cut.
        function showStart() {
            if (!contextMenu.visible)
                cursorPosition = 0
        }
        onEditingFinished: control.editingFinished()
        onTextEdited: control.textEdited()

        MouseArea {
            objectName: "contextArea"
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            enabled: editor.enabled
            onClicked: contextMenu.open()
        }

        ZarnCustomMenu {
            id: contextMenu
            objectName: "contextMenu"

            Action {
                text: qsTr("Copy")
                enabled: editor.selectedText !== ""
                onTriggered: editor.copy()
            }
            Action {
                text: qsTr("Cut")
                enabled: editor.selectedText !== ""
                onTriggered: editor.cut()
            }
            Action {
                text: qsTr("Paste")
                onTriggered: editor.paste()
            }
        }
    }
}
