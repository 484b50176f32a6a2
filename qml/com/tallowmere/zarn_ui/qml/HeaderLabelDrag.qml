import QtQuick
import com.tallowmere.zarn_ui

// A handle between two column header labels, dragged sideways to size the
// column of `controlToFarLeft`; the placing view reads `desiredWidth`.
Item {
    id: mainControl

    property var controlToLeft: null
    property var controlToFarLeft: null
    property int colSpacing: 3
    property int minWidth: 40
    property int desiredWidth: 40

    // The width the handle's position asks for, before any limit.
    function measuredWidth() {
        if (!controlToFarLeft)
            return minWidth
        return x - controlToFarLeft.x - controlToFarLeft.width - colSpacing + 1
    }

    ZarnTheme { id: theme }

    x: controlToLeft ? controlToLeft.x + controlToLeft.width + colSpacing : 0
    y: 0
    width: 8
    implicitHeight: line.height + 4

    Rectangle {
        id: line
        x: 0
        y: 2
        width: 2
        // The header row of the placing view is its `statusLabel`.
        height: typeof statusLabel !== "undefined" && statusLabel ? Math.max(0, statusLabel.height - 4) : 0
        color: theme.bevel_light_color
    }

    MouseArea {
        id: dragArea
        anchors.fill: parent
        cursorShape: Qt.SizeHorCursor
        drag.target: mainControl
        drag.axis: Drag.XAxis
        drag.threshold: 0
        onPositionChanged: {
            if (drag.active)
                mainControl.desiredWidth = Math.min(Math.max(mainControl.measuredWidth(), mainControl.minWidth), 1024)
        }
        onReleased: mainControl.desiredWidth = Math.max(mainControl.measuredWidth(), mainControl.minWidth)
    }
}
