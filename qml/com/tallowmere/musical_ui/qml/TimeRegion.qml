import QtQuick

// A flow-control event from its start to its end: moved whole by its body,
// trimmed by the 3 px strips at either end (while editable).
Rectangle {
    id: region

    property real viewScale: 1.0
    property color baseColor: "#6e3493"
    property real basePosition: 0
    property real baseWidth: 150
    property bool editable: false
    property bool selected: false
    property real xPos: 0

    signal clicked()
    signal doubleClicked()
    signal dragged(int start, int end, bool adjustLeft, bool adjustRight)
    signal basePositionSet(int pos)
    signal viewScaleSet(double scale)

    function placeEndStrip() {
        rightHandle.x = width - 3
        xPos = x
    }

    opacity: 0.7
    color: baseColor
    border.width: 1
    border.color: Qt.lighter(color, 1.1)
    radius: 3
    height: parent ? parent.height : 50
    width: baseWidth * viewScale
    x: basePosition * viewScale
    z: x

    onBasePositionSet: (pos) => {
        basePosition = pos
        placeEndStrip()
    }
    onViewScaleSet: (scale) => {
        viewScale = scale
        placeEndStrip()
    }

    MouseArea {
        id: mouseArea
        objectName: "mouseArea"
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        preventStealing: true
        drag.target: region.editable ? region : null
        drag.axis: Drag.XAxis
        // The whole travel from the press counts, the drag threshold's
        // too: the item stays under the pointer and lands where it is let go.
        drag.smoothed: false
        onEntered: region.color = Qt.lighter(region.baseColor, 1.3)
        onExited: region.color = region.baseColor
        onPositionChanged: {
            if (!rightHandleMouseArea.drag.active && !leftHandleMouseArea.drag.active)
                region.placeEndStrip()
        }
        onClicked: region.clicked()
        onDoubleClicked: region.doubleClicked()
        onReleased: {
            if (drag.active)
                region.dragged(region.x / region.viewScale, (region.x + region.width) / region.viewScale, false, false)
        }
    }

    Rectangle {
        id: rightHandle
        objectName: "rightHandle"
        width: 3
        height: region.height
        radius: region.radius
        color: region.border.color
        opacity: region.opacity

        MouseArea {
            id: rightHandleMouseArea
            objectName: "rightHandleMouseArea"
            anchors.fill: parent
            hoverEnabled: region.editable
            cursorShape: region.editable ? Qt.SplitHCursor : Qt.ArrowCursor
            drag.target: region.editable ? rightHandle : null
            drag.axis: Drag.XAxis
            drag.smoothed: false
            onPositionChanged: {
                if (!drag.active)
                    return
                rightHandle.x = Math.max(rightHandle.x, leftHandle.x + 3)
                region.baseWidth = (rightHandle.x + 3) / region.viewScale
                region.x = region.xPos
            }
            onReleased: {
                if (!drag.active)
                    return
                const start = region.x / region.viewScale
                const end = Math.max((region.x + region.width) / region.viewScale, start + 3)
                region.dragged(start, end, false, true)
            }
        }
    }

    Rectangle {
        id: leftHandle
        objectName: "leftHandle"
        width: 3
        height: region.height
        radius: region.radius
        color: region.border.color
        opacity: region.opacity

        MouseArea {
            id: leftHandleMouseArea
            objectName: "leftHandleMouseArea"
            anchors.fill: parent
            hoverEnabled: region.editable
            cursorShape: region.editable ? Qt.SplitHCursor : Qt.ArrowCursor
            drag.target: region.editable ? leftHandle : null
            drag.axis: Drag.XAxis
            drag.smoothed: false
            onPositionChanged: {
                if (!drag.active)
                    return
                const l = Math.min(leftHandle.x, rightHandle.x - 3)
                leftHandle.x = l
                rightHandle.x = rightHandle.x - l
                region.baseWidth = (rightHandle.x + 3) / region.viewScale
                region.xPos = region.xPos + l
                region.x = region.xPos
            }
            onReleased: {
                if (!drag.active)
                    return
                const end = (region.x + region.width) / region.viewScale
                const start = Math.min(region.x / region.viewScale, end - 3)
                region.dragged(start, end, true, false)
            }
        }
    }

    Rectangle {
        objectName: "selectionFrame"
        anchors.fill: parent
        color: "transparent"
        antialiasing: true
        border.color: "white"
        border.width: 1
        opacity: 0.7
        radius: region.radius
        visible: region.selected
    }
}
