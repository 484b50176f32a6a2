import QtQuick
import com.tallowmere.zarn_ui

// A frame that makes the item it fills look sunk into the surface: a dark
// line along the top and just outside the left edge, light lines just outside
// the right and bottom edges. The hide flags name the same lines as in
// BasicBevel (hide_left hides the light line at the right).
Item {
    id: bevel

    property int bevel_width: 1
    property color bevel_dark_color: Qt.lighter(parent && parent.color !== undefined ? parent.color : "transparent", 0.9)
    property color bevel_light_color: Qt.lighter(parent && parent.color !== undefined ? parent.color : "transparent", 1.3)
    property bool hide_left: false
    property bool hide_top: false
    property bool hide_bottom: false
    property alias bgcolor: background.color
    property alias bgvisible: background.visible

    anchors.fill: parent

    ZarnTheme { id: theme }

    Rectangle {
        id: background
        width: bevel.width
        height: bevel.height
        visible: false
    }
    Rectangle { // dark vertical line, just outside the left edge
        x: -1
        width: theme.bevel_width
        height: bevel.height
        color: bevel.bevel_dark_color
    }
    Rectangle { // light vertical line, just outside the right edge
        x: bevel.width
        width: theme.bevel_width
        height: bevel.height
        color: bevel.bevel_light_color
        visible: !bevel.hide_left
    }
    Rectangle { // light horizontal line, just below the bottom edge
        y: bevel.height
        width: bevel.width
        height: theme.bevel_width
        color: bevel.bevel_light_color
        visible: !bevel.hide_top
    }
    Rectangle { // dark horizontal line, inside the top edge
        width: bevel.width
        height: bevel.bevel_width
        color: bevel.bevel_dark_color
        visible: !bevel.hide_bottom
    }
}
