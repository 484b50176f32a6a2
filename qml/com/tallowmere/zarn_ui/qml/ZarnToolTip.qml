import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The themed tool tip. Its users set `text`, `delay` and `visible`; it has no
// time-out of its own.
ToolTip {
    id: tip

    readonly property ZarnTheme zarnTheme: ZarnTheme { id: theme }

    text: ""

    contentItem: Text {
        text: tip.text
        font: theme.default_font
        color: theme.light_text_color
    }

    background: Rectangle {
        color: theme.lighter_bg_color_popup
        border.color: theme.light_border_color
    }
}
