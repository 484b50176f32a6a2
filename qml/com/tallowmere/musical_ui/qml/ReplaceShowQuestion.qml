import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Asked before a new or imported show takes the folder of a show already in
// the data folder. Cancel loses nothing, so it takes the focus and is what
// Return, Escape and the close button give; Replace must be chosen. Exactly
// one answer per showing.
FittedWindow {
    id: control

    property alias question: questionText.text

    signal replaceRequested()
    signal cancelRequested()

    property bool answering: false

    function answer(replace) {
        if (!visible)
            return
        answering = true
        close()
        answering = false
        if (replace)
            control.replaceRequested()
        else
            control.cancelRequested()
    }

    title: "Replace Show?"
    visible: false
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    content: column
    minimumFitWidth: 440
    color: theme.default_bg_color

    onVisibleChanged: if (visible) cancelButton.forceActiveFocus()
    onClosing: if (!answering) control.cancelRequested()

    ZarnTheme { id: theme }

    ColumnLayout {
        id: column
        spacing: 16

        Text {
            Layout.fillWidth: true
            text: "A show of this name is already there"
            font: theme.heavy_label
            color: theme.light_text_color
        }
        Text {
            id: questionText
            objectName: "replaceQuestionText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font: theme.default_font
            color: theme.default_text_color
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            FlatButton {
                objectName: "replaceButton"
                text: "Replace"
                isCancel: true
                Keys.onReturnPressed: control.answer(true)
                Keys.onEnterPressed: control.answer(true)
                onClicked: control.answer(true)
            }
            FlatButton {
                id: cancelButton
                objectName: "cancelButton"
                text: "Cancel"
                isDefault: true
                Keys.onReturnPressed: control.answer(false)
                Keys.onEnterPressed: control.answer(false)
                onClicked: control.answer(false)
            }
        }
    }
}
