import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// The square, shaded icon button of the transport. It takes focus from Tab
// only, so clicking the transport leaves no focus veil behind.
Button {
    id: control

    property var imageSource
    property var toggledOnImageSource
    property bool toggled: false
    property bool colorToggledOn: false
    property bool radiant: false
    property bool showDownChevron: false
    property bool showText: false
    property color textColor: "silver"
    property int pressOffsetX: 2
    property int pressOffsetY: 4
    property int shortPressAndHoldDelay: 500
    property alias toolTip: tip

    signal shortPressAndHold()

    ZarnTheme { id: theme }

    implicitWidth: 52
    implicitHeight: 52
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    font: theme.default_font

    Keys.onReturnPressed: control.clicked()

    onPressed: holdTimer.start()
    onReleased: holdTimer.stop()
    onCanceled: holdTimer.stop()

    Timer {
        id: holdTimer
        interval: control.shortPressAndHoldDelay
        repeat: false
        onTriggered: control.shortPressAndHold()
    }

    background: Item {
        Rectangle {
            id: shade
            anchors.fill: parent
            gradient: Gradient {
                GradientStop {
                    position: 0.0
                    color: !control.enabled ? "#181818"
                         : control.pressed ? Qt.lighter(Qt.lighter("#181818", .4))
                         : control.hovered ? Qt.lighter(Qt.lighter("#181818", .6))
                         : Qt.lighter("black")
                }
                GradientStop {
                    position: 1.0
                    color: control.pressed ? Qt.lighter(Qt.lighter("#282828", .8)) : Qt.lighter("#222222")
                }
            }
        }

        FocusHighlight {
            anchors.fill: parent
            visible: control.activeFocus
        }

        Colorize {
            id: glow
            objectName: "glow"
            anchors.fill: shade
            source: shade
            visible: control.radiant && control.enabled
            saturation: 0.87
            hue: 0.547
            lightness: 0.10

            // The glow's phase is invisible while it is hidden, so both cycles
            // pause then (an idle window draws no frames) and resume from where
            // they stopped.
            SequentialAnimation {
                id: hueCycle
                loops: Animation.Infinite
                PropertyAnimation { target: glow; property: "hue"; to: 0.547; duration: 800; easing.type: Easing.Linear }
                PropertyAnimation { target: glow; property: "hue"; to: 0.58; duration: 800; easing.type: Easing.Linear }
            }
            SequentialAnimation {
                id: lightnessCycle
                loops: Animation.Infinite
                PropertyAnimation { target: glow; property: "lightness"; to: 0.35; duration: 800; easing.type: Easing.Linear }
                PropertyAnimation { target: glow; property: "lightness"; to: 0.10; duration: 800; easing.type: Easing.Linear }
                PropertyAnimation { target: glow; property: "lightness"; to: 0.16; duration: 800; easing.type: Easing.Linear }
                PropertyAnimation { target: glow; property: "lightness"; to: 0.05; duration: 800; easing.type: Easing.Linear }
            }

            function followVisibility() {
                for (const cycle of [hueCycle, lightnessCycle]) {
                    if (visible) {
                        if (!cycle.running)
                            cycle.start()
                        else if (cycle.paused)
                            cycle.resume()
                    } else if (cycle.running && !cycle.paused) {
                        cycle.pause()
                    }
                }
            }
            onVisibleChanged: followVisibility()
            Component.onCompleted: followVisibility()
        }
    }

    contentItem: Item {
        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item { Layout.fillHeight: true }

            Item {
                id: iconBox
                Layout.preferredWidth: 22
                Layout.preferredHeight: 22
                Layout.alignment: Qt.AlignHCenter
                Layout.leftMargin: control.pressed ? control.pressOffsetX : 0
                Layout.topMargin: control.pressed ? control.pressOffsetY : 0

                Image {
                    id: icon
                    objectName: "icon"
                    anchors.fill: parent
                    fillMode: Image.PreserveAspectFit
                    source: control.toggled && control.toggledOnImageSource ? control.toggledOnImageSource
                          : (control.imageSource ? control.imageSource : "")
                    opacity: control.enabled && !control.pressed ? 1.0 : 0.5
                }
                Colorize {
                    objectName: "toggledTint"
                    anchors.fill: icon
                    source: icon
                    hue: 0.547
                    saturation: 0.82
                    lightness: -0.3
                    visible: control.toggled && control.colorToggledOn && control.enabled
                }
            }

            Text {
                Layout.fillWidth: true
                visible: control.showText
                text: control.text
                font: theme.default_font
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                color: control.down ? Qt.lighter(control.textColor, .75) : control.textColor
                opacity: control.enabled ? 1.0 : 0.3
            }

            Item { Layout.fillHeight: true }
        }
    }

    Image {
        objectName: "chevron"
        source: "qrc:/images/arrow_drop_down.svg"
        visible: control.showDownChevron
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.rightMargin: control.pressed ? control.pressOffsetX : control.pressOffsetX + 3
        anchors.bottomMargin: control.pressed ? control.pressOffsetY : control.pressOffsetY + 3
        opacity: icon.opacity
    }

    ZarnToolTip {
        id: tip
        delay: 500
        visible: control.hovered && text !== ""
    }
}
