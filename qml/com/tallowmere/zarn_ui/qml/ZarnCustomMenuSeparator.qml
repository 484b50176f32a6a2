import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The line between groups of a ZarnCustomMenu.
MenuSeparator {
    readonly property ZarnTheme zarnTheme: ZarnTheme { id: theme }

    contentItem: Rectangle {
        implicitHeight: 1
        color: theme.light_border_color
    }

    background: Rectangle {
        implicitHeight: 8
        color: theme.lighter_bg_color_popup
    }
}
