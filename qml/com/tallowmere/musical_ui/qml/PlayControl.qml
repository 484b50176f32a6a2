import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// The transport: previous and next song, stop, play, pause, exit vamp and
// fade. It turns clicks into signals and shows the states it is given; a
// held Fade button offers the fade times.
Item {
    id: control

    property alias pauseEnabled: pauseButton.enabled
    property alias pauseToggled: pauseButton.toggled
    property alias fadeEnabled: fadeButton.enabled
    property bool highlightContinueButton: false
    property bool showFade: true

    signal play()
    signal stop()
    signal pause()
    signal fade(int fadeTimeMs)
    signal continueFlow()
    signal nextSong()
    signal prevSong()

    implicitWidth: buttonRow.implicitWidth
    implicitHeight: 52
    height: 52

    ZarnTheme { id: theme }

    RowLayout {
        id: buttonRow
        spacing: 15

        BubbleButtonBar {
            id: mainGroup
            objectName: "mainGroup"

            BubbleButton {
                objectName: "prevButton"
                text: "Prev"
                imageSource: "qrc:/images/previous.svg"
                toolTip.text: "Select previous song in playlist"
                onClicked: control.prevSong()
            }
            BubbleButton {
                objectName: "nextButton"
                text: "Next"
                imageSource: "qrc:/images/next.svg"
                toolTip.text: "Select next song in playlist"
                onClicked: control.nextSong()
            }
            BubbleButton {
                objectName: "stopButton"
                text: "Stop"
                imageSource: "qrc:/images/stop2.svg"
                toolTip.text: "Stop playback and return playhead to beginning of timeline"
                onClicked: control.stop()
            }
            BubbleButton {
                objectName: "playButton"
                text: "Play"
                imageSource: "qrc:/images/play.svg"
                toolTip.text: "Play selected song from playlist / resume playback in timeline"
                onClicked: control.play()
            }
            BubbleButton {
                id: pauseButton
                objectName: "pauseButton"
                text: "Pause"
                imageSource: "qrc:/images/pause.svg"
                enabled: false
                colorToggledOn: true
                toolTip.text: "Pause playback and playhead in timeline"
                onClicked: control.pause()
            }
            BubbleButton {
                id: exitVampButton
                objectName: "exitVampButton"
                text: "Exit Vamp"
                imageSource: "qrc:/images/exit-vamp.svg"
                toggled: control.highlightContinueButton
                colorToggledOn: true
                radiant: control.highlightContinueButton
                toolTip.text: "(1) Resume playback after Caesura (2) Jump to end of Skip (3) Exit a Vamp"
                onClicked: control.continueFlow()
            }
        }

        BubbleButtonBar {
            id: fadeGroup
            objectName: "fadeGroup"
            visible: control.showFade

            BubbleButton {
                id: fadeButton
                objectName: "fadeButton"
                text: "Fade"
                imageSource: "qrc:/images/fade.svg"
                enabled: false
                visible: control.showFade
                width: visible ? implicitWidth : 0
                Layout.preferredWidth: visible ? implicitWidth : 0
                showDownChevron: true
                toolTip.text: "Fade out the selected song and cue next song (hold for timing options)"
                // A press held for the menu is ended by letting go to choose
                // a time: that release is not also a three-second fade.
                property bool heldForMenu: false
                onPressed: heldForMenu = false
                onClicked: if (!heldForMenu) control.fade(3000)
                // At the pointer: where the held press is.
                onShortPressAndHold: {
                    heldForMenu = true
                    fadeMenu.popup(fadeButton, pressX, pressY)
                }

                CustomContextMenu {
                    id: fadeMenu
                    objectName: "fadeMenu"
                    Action { text: qsTr("1 second"); onTriggered: control.fade(1000) }
                    Action { text: qsTr("3 seconds"); onTriggered: control.fade(3000) }
                    Action { text: qsTr("5 seconds"); onTriggered: control.fade(5000) }
                    Action { text: qsTr("7 seconds"); onTriggered: control.fade(7000) }
                }
            }
        }
    }
}
