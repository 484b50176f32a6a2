import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The edit bar above the edit panel's lists: ten buttons that open an edit
// tool for a new event, then Edit and Delete for the selected event, Undo and
// Redo, Save and Share. Controllers enable the last six through the aliases.
Item {
    id: control

    property bool enableOsc: true
    property alias editButtonControl: editBtn
    property alias deleteButtonControl: deleteBtn
    property alias undoButtonControl: undoBtn
    property alias redoButtonControl: redoBtn
    property alias saveControl: saveBtn
    property alias shareControl: shareBtn

    signal caesuraButton()
    signal clickButton()
    signal cutButton()
    signal markerButton()
    signal repeatButton()
    signal skipButton()
    signal tempoScaleButton()
    signal transposeButton()
    signal vampButton()
    signal oscButton()
    signal sfxButton()
    signal ambientButton()
    signal editButton()
    signal deleteButton()
    signal undoButton()
    signal redoButton()
    signal saveButton()
    signal shareButton()

    ZarnTheme { id: theme }

    implicitHeight: 56
    height: 56

    RowLayout {
        anchors.fill: parent
        spacing: 9

        Text {
            Layout.preferredWidth: 80
            Layout.alignment: Qt.AlignVCenter
            horizontalAlignment: Text.AlignRight
            text: "Controls"
            font.bold: true
            font.pixelSize: 12
            color: theme.light_text_color
        }

        GraphicButton {
            objectName: "caesuraButton"
            text: "Caesura"
            imageSource: "qrc:/images/edit_caesura.svg"
            toolTip.text: "Add a pause"
            onClicked: control.caesuraButton()
        }
        GraphicButton {
            objectName: "clickButton"
            text: "Click"
            imageSource: "qrc:/images/edit_click.svg"
            toolTip.text: "Change the click resolution of the metronome"
            onClicked: control.clickButton()
        }
        GraphicButton {
            objectName: "cutButton"
            text: "Cut"
            imageSource: "qrc:/images/cut.svg"
            toolTip.text: "Remove section of the song"
            onClicked: control.cutButton()
        }
        GraphicButton {
            objectName: "markerButton"
            text: "Marker"
            imageSource: "qrc:/images/edit_marker.svg"
            toolTip.text: "Add a reference note"
            onClicked: control.markerButton()
        }
        GraphicButton {
            objectName: "repeatButton"
            text: "Repeat"
            imageSource: "qrc:/images/edit_repeat.svg"
            toolTip.text: "Repeat section"
            onClicked: control.repeatButton()
        }
        GraphicButton {
            objectName: "skipButton"
            text: "Skip"
            imageSource: "qrc:/images/edit_skip.svg"
            toolTip.text: "Jump to the end of a section"
            onClicked: control.skipButton()
        }
        GraphicButton {
            objectName: "tempoButton"
            text: "Tempo"
            imageSource: "qrc:/images/edit_tempo.svg"
            toolTip.text: "Scale the tempo by a percentage"
            onClicked: control.tempoScaleButton()
        }
        GraphicButton {
            objectName: "transposeButton"
            text: "Transpose"
            imageSource: "qrc:/images/edit_transpose.png"
            toolTip.text: "Change the key by half steps"
            onClicked: control.transposeButton()
        }
        GraphicButton {
            objectName: "vampButton"
            text: "Vamp"
            imageSource: "qrc:/images/edit_vamp.svg"
            toolTip.text: "Repeat a section indefinitely"
            onClicked: control.vampButton()
        }
        // A disabled button gets no hover: the wrapper shows why it is off.
        Item {
            Layout.preferredWidth: oscBtn.width
            Layout.preferredHeight: oscBtn.height
            GraphicButton {
                id: oscBtn
                objectName: "oscButton"
                text: "OSC"
                imageSource: "qrc:/images/lan.svg"
                enabled: control.enableOsc
                // Off, the wrapper's tip alone shows: a disabled button
                // still reports hovered in Qt 6.4.
                toolTip.text: control.enableOsc ? "Send an OSC command" : ""
                onClicked: control.oscButton()
            }
            HoverHandler { id: oscHover }
            ZarnToolTip {
                objectName: "oscUnavailableTip"
                text: "Send an OSC command" + ".<br><i>Unavailable in Parlune.</i>"
                textFormat: Text.RichText
                delay: 500
                visible: !control.enableOsc && oscHover.hovered
            }
        }

        GraphicButton {
            objectName: "sfxButton"
            text: "SFX"
            imageSource: "qrc:/images/sfx.svg"
            toolTip.text: "Play one of the show's sound effects at a beat"
            onClicked: control.sfxButton()
        }
        GraphicButton {
            objectName: "ambientButton"
            text: "Ambient"
            imageSource: "qrc:/images/ambient_audio_event.svg"
            toolTip.text: "Loop one of the show's sound effects over a section"
            onClicked: control.ambientButton()
        }

        Item { Layout.fillWidth: true }

        GraphicButton {
            id: editBtn
            objectName: "editButton"
            text: "Edit"
            imageSource: "qrc:/images/edit_edit.svg"
            toolTip.text: "Edit the selected event"
            enabled: false
            onClicked: control.editButton()
        }
        GraphicButton {
            id: deleteBtn
            objectName: "deleteButton"
            text: "Delete"
            imageSource: "qrc:/images/edit_delete.svg"
            toolTip.text: "Delete the selected event"
            enabled: false
            onClicked: control.deleteButton()
        }
        Column {
            spacing: 4
            Layout.alignment: Qt.AlignVCenter
            GraphicButton {
                id: undoBtn
                objectName: "undoButton"
                width: 42
                text: "Undo"
                toolTip.text: "Undo the last change"
                enabled: false
                onClicked: control.undoButton()
            }
            GraphicButton {
                id: redoBtn
                objectName: "redoButton"
                width: 42
                text: "Redo"
                toolTip.text: "Redo the last change"
                enabled: false
                onClicked: control.redoButton()
            }
        }
        GraphicButton {
            id: saveBtn
            objectName: "saveButton"
            text: "Save"
            imageSource: "qrc:/images/save.svg"
            toolTip.text: "Save changes to local device only (not shared)"
            enabled: false
            onClicked: control.saveButton()
        }
        GraphicButton {
            id: shareBtn
            objectName: "shareButton"
            text: "Share"
            imageSource: "qrc:/images/share.svg"
            toolTip.text: "Save and send changes to cast"
            enabled: false
            onClicked: control.shareButton()
        }
    }
}
