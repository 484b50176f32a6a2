import QtQuick

// The playhead line of the timeline, at basePos unscaled pixels.
Item {
    id: playhead

    property int basePos: 0
    property real viewScale: 1.0

    height: parent ? parent.height : 0
    x: basePos * viewScale

    Rectangle {
        objectName: "playheadLine"
        width: 1
        height: playhead.height
        color: "#26A5DE"
    }
}
