import QtQuick
import com.tallowmere.zarn_ui

// The translucent blue veil a control lays over itself while it has keyboard
// focus. It has no size of its own: its holder anchors it to fill the control
// and binds `visible` to the control's active focus.
Item {
    ZarnTheme { id: theme }

    Rectangle {
        anchors.fill: parent
        color: theme.default_selected_color_intense
        border.color: "transparent"
        border.width: 1
        opacity: 0.7
    }
}
