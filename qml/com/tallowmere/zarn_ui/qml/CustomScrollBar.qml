import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The themed scroll bar: a 20 px dark track and a bevelled thumb that lights
// up while hovered. It is always shown unless its user sets another policy.
ScrollBar {
    id: vscroll

    ZarnTheme { id: theme }

    policy: ScrollBar.AlwaysOn
    hoverEnabled: true

    background: Rectangle {
        implicitWidth: 20
        implicitHeight: vscroll.parent ? vscroll.parent.height : 0
        color: Qt.lighter(theme.default_bg_color, 0.7)
    }

    contentItem: Rectangle {
        color: vscroll.hovered ? theme.default_selected_color : theme.lighter_bg_color_popup

        BasicBevel {}
    }
}
