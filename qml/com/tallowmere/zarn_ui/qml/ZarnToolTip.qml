import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// The themed tool tip. Its users set `text`, `delay` and `visible`; it has no
// time-out of its own.
ToolTip {
    id: tip

    readonly property ZarnTheme zarnTheme: ZarnTheme { id: theme }

    text: ""
    // Text.PlainText for texts from show data or change logs, so that no
    // markup in them renders.
    property int textFormat: Text.AutoText

    contentItem: Text {
        text: tip.text
        textFormat: tip.textFormat
        font: theme.default_font
        color: theme.light_text_color
    }

    background: Rectangle {
        color: theme.lighter_bg_color_popup
        border.color: theme.light_border_color
    }
}
