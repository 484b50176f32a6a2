import QtQuick

// One line of the bar ruler: a bar, a beat or the song's final double bar,
// with its label beside the top. The controllers decide what shows; the tick
// itself only draws and fades.
Item {
    id: tick

    property string barLabel: ""
    property int basePos: 0
    property real viewScale: 1.0
    property bool isBar: true
    property color barColor: Qt.lighter("#282828", isBar ? 2 : 1.3)
    property color labelColor: isBar ? "white" : Qt.lighter("#282828", 1.6)
    property int labelRight: label.x + label.implicitWidth
    property alias lineWidth: line.width
    property bool isEndBar: false
    property bool showLabel: true

    function fadeInMethod() {
        fadeOut.stop()
        fadeIn.start()
    }

    function fadeOutMethod() {
        if (line.opacity === 0)
            return
        fadeIn.stop()
        fadeOut.start()
    }

    height: parent ? parent.height : 0
    x: basePos * viewScale
    width: label.implicitWidth + label.x + 1

    Rectangle {
        id: line
        objectName: "line"
        x: 0
        width: 1
        height: tick.height
        color: tick.barColor

        Text {
            id: label
            objectName: "label"
            x: 3
            y: 10
            text: tick.barLabel
            textFormat: Text.PlainText
            font.pixelSize: 10
            color: tick.labelColor
            visible: tick.showLabel
        }

        Rectangle {
            objectName: "endBlock"
            x: 3
            width: 3
            height: tick.height
            color: tick.barColor
            visible: tick.isEndBar
        }
    }

    SequentialAnimation {
        id: fadeIn
        PropertyAction { target: tick; property: "visible"; value: true }
        PropertyAction { target: line; property: "visible"; value: true }
        NumberAnimation { target: line; property: "opacity"; to: 1; duration: 500 }
    }

    SequentialAnimation {
        id: fadeOut
        NumberAnimation { target: line; property: "opacity"; to: 0; duration: 500 }
        PropertyAction { target: line; property: "visible"; value: false }
        PropertyAction { target: tick; property: "visible"; value: false }
    }
}
