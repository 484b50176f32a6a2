import QtQuick
import QtQuick.Controls.Basic
import com.tallowmere.zarn_ui

// A menu item with a settable text drawn over the standard item. It holds no
// theme of its own: it reads the `theme` of the document that places it.
MenuItem {
    id: menuItem

    property alias menuText: menuItem.text

    Rectangle {
        anchors.fill: parent
        color: Qt.darker(theme.default_bg_color, 1.1)
    }

    Text {
        anchors.fill: parent
        text: menuItem.text
        color: "white"
        font.pixelSize: theme.default_font.pixelSize
        leftPadding: 10
        topPadding: 10
    }
}
