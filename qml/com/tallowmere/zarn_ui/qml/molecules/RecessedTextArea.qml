import QtQuick
import com.tallowmere.zarn_ui

// A sunken multi-line text editor. textEdited() reports only what the user
// changes (typing, pasting, cutting), never a text set by the holder.
Rectangle {
    id: control

    // Kept in step with the editor both ways; a change from the editor is the
    // user's own.
    property string text: ""
    property alias editable: editor.enabled
    property alias horizontalAlignment: editor.horizontalAlignment
    property real textIndent: 0

    signal editingFinished()
    signal textEdited()

    function forceActiveFocus() {
        editor.forceActiveFocus()
    }

    ZarnTheme { id: theme }

    implicitWidth: editor.implicitWidth
    implicitHeight: editor.implicitHeight
    color: Qt.lighter(theme.default_bg_color, 1.25)

    property bool settingEditorText: false
    onTextChanged: {
        if (editor.text === text)
            return
        settingEditorText = true
        editor.text = text
        settingEditorText = false
    }
    Component.onCompleted: editor.forceActiveFocus()

    RecessedBevel {}

    TextEdit {
        id: editor
        objectName: "editor"
        anchors.fill: parent
        anchors.leftMargin: control.textIndent
        color: theme.default_text_color
        font: theme.default_font
        verticalAlignment: TextEdit.AlignTop
        selectByMouse: true
        selectionColor: theme.default_selected_color_intense
        clip: true
        wrapMode: TextEdit.NoWrap
        textFormat: TextEdit.PlainText
        focus: true

        onActiveFocusChanged: if (activeFocus) Qt.callLater(() => { if (editor.activeFocus) editor.selectAll() })
        onEditingFinished: control.editingFinished()
        onTextChanged: {
            if (control.settingEditorText || control.text === text)
                return
            control.text = text
            control.textEdited()
        }
    }
}
