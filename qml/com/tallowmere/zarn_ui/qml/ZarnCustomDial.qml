import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// A small pan knob from -1 (left) to 1 (right) whose moves snap to the
// centre.
Dial {
    id: control

    property real zeroMark: 0
    property bool showZeroMark: true
    property real snapTolerance: 0.05

    readonly property real knobSize: Math.max(10, Math.min(width, height))
    readonly property real pointerLength: Math.min(width, height) / 4

    from: -1
    to: 1
    value: 0.0
    implicitWidth: 25
    implicitHeight: 25
    inputMode: Dial.Horizontal
    hoverEnabled: true

    onMoved: {
        if (showZeroMark && Math.abs(value - zeroMark) / (to - from) < snapTolerance)
            value = zeroMark
    }

    background: Rectangle {
        objectName: "knob"
        x: (control.width - width) / 2
        y: (control.height - height) / 2
        width: control.knobSize
        height: control.knobSize
        radius: width / 2
        color: control.pressed || control.hovered ? Qt.lighter("#69696a", 1.3) : "#69696a"
        opacity: control.enabled ? 1 : 0.3

        Rectangle {
            objectName: "centreMark"
            z: -50
            x: (parent.width - width) / 2
            y: -control.pointerLength / 2
            width: 3
            height: parent.height
            radius: 1
            color: "lime"
            visible: control.showZeroMark
        }
    }

    handle: Rectangle {
        objectName: "pointer"
        x: control.background.x + (control.background.width - width) / 2
        y: control.background.y
        width: 2
        height: control.pointerLength
        color: "#2d2d2d"
        antialiasing: true
        transform: Rotation {
            origin.x: 1
            origin.y: control.background.height / 2
            angle: control.angle
        }
    }

    Text {
        id: leftLabel
        text: "L"
        font.pixelSize: 7
        color: "white"
        x: 0
        y: control.height - height / 2
    }
    Text {
        text: "R"
        font.pixelSize: 7
        color: "white"
        x: control.width - leftLabel.width
        y: control.height - height / 2
    }
}
