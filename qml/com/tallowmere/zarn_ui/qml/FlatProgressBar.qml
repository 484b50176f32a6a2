import QtQuick
import QtQuick.Controls.Basic

// A flat, rounded progress bar whose leading edge flashes a light gradient for
// a second each time the value changes.
ProgressBar {
    id: control

    property color fillColor: "#26a5de"
    property color backgroundColor: "#525252"
    property int boxRadius: 3
    property int barHeight: 12

    // The tip is 64 pixels at the full bar, none while that would be within the
    // corner radius.
    function tipWidthAt(position) {
        return 64 * position > boxRadius ? 64 * position : 0
    }

    // Lights the whole tip, then narrows the lit part to its last pixel. The
    // end is taken from the new value: the tip's own width follows it later.
    function restartHighlight() {
        const width = tipWidthAt(visualPosition)
        highlight.to = width > 0 ? (width - 1) / width : 0.0
        highlight.restart()
    }

    onValueChanged: restartHighlight()
    Component.onCompleted: restartHighlight()

    background: Rectangle {
        implicitHeight: control.barHeight
        color: control.backgroundColor
        radius: control.boxRadius
    }

    contentItem: Item {
        implicitHeight: control.barHeight
        clip: true

        Rectangle {
            id: fill
            objectName: "fill"
            width: control.visualPosition * parent.width
            height: parent.height
            radius: control.boxRadius
            color: control.fillColor
            clip: true

            Rectangle {
                id: tip
                objectName: "tip"
                readonly property real barWidth: fill.parent.width
                readonly property bool nearAnEnd: control.visualPosition * barWidth <= control.boxRadius
                                                  || (1 - control.visualPosition) * barWidth <= control.boxRadius
                anchors.right: parent.right
                height: parent.height
                width: control.tipWidthAt(control.visualPosition)
                radius: nearAnEnd ? control.boxRadius : 0
                color: control.fillColor
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: control.fillColor }
                    GradientStop { id: movingStop; position: 0.0; color: control.fillColor }
                    GradientStop { position: 1.0; color: Qt.lighter(control.fillColor, 1.6) }
                }
            }
        }
    }

    NumberAnimation {
        id: highlight
        target: movingStop
        property: "position"
        from: 0.0
        duration: 1000
        easing.type: Easing.Linear
    }
}
