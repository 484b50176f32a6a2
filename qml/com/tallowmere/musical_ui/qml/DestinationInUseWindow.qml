import QtQuick
import QtQuick.Window
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// Asked before the OSC manager's OK deletes destinations that cues still
// send to: which ones, how many cues, in which songs. Keep is the answer
// that loses nothing, so it takes the focus and is also what Escape and the
// close button give; Delete Anyway must be chosen. Return and keypad Enter
// press the focused button. Exactly one answer per showing.
FittedWindow {
    id: control

    property alias heading: headingText.text
    property alias question: questionText.text

    signal keepRequested()
    signal deleteRequested()

    property bool answering: false

    function answer(goOn) {
        if (!visible)
            return
        answering = true
        close()
        answering = false
        if (goOn)
            control.deleteRequested()
        else
            control.keepRequested()
    }

    title: "Destination In Use"
    visible: false
    modality: Qt.ApplicationModal
    flags: Qt.CustomizeWindowHint | Qt.Dialog | Qt.WindowTitleHint | Qt.WindowCloseButtonHint
    content: column
    minimumFitWidth: 460
    color: theme.default_bg_color

    onVisibleChanged: if (visible) keepButton.forceActiveFocus()
    // Escape and the close button.
    onClosing: if (!answering) control.keepRequested()

    ZarnTheme { id: theme }

    ColumnLayout {
        id: column
        objectName: "questionColumn"
        spacing: 16

        Text {
            id: headingText
            objectName: "questionHeading"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font: theme.heavy_label
            color: theme.light_text_color
        }
        // Names come from the change log: shown as typed, never as markup.
        Text {
            id: questionText
            objectName: "questionText"
            Layout.fillWidth: true
            Layout.preferredWidth: 0
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            font: theme.default_font
            color: theme.default_text_color
        }
        RowLayout {
            objectName: "answerRow"
            Layout.alignment: Qt.AlignRight
            spacing: 10
            FlatButton {
                id: deleteButton
                objectName: "deleteAnywayButton"
                text: "Delete Anyway"
                isCancel: true
                Keys.onReturnPressed: control.answer(true)
                Keys.onEnterPressed: control.answer(true)
                onClicked: control.answer(true)
            }
            FlatButton {
                id: keepButton
                objectName: "keepButton"
                text: "Keep"
                isDefault: true
                Keys.onReturnPressed: control.answer(false)
                Keys.onEnterPressed: control.answer(false)
                onClicked: control.answer(false)
            }
        }
    }
}
