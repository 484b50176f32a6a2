import QtQuick
import QtQuick.Controls.Basic as Controls
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// A plain tab button with an optional icon before its bold label.
Controls.TabButton {
    id: control

    property bool isSelected: Controls.TabBar.tabBar !== null && Controls.TabBar.tabBar.currentIndex === Controls.TabBar.index
    property int imageMargin: 5
    property url source

    ZarnTheme { id: theme }

    text: qsTr("Tab")
    width: 1.2 * implicitWidth
    hoverEnabled: true
    font.bold: true

    contentItem: Item {
        implicitWidth: label.implicitWidth + icon.width + control.imageMargin
        implicitHeight: label.implicitHeight

        Image {
            id: icon
            source: control.source
            sourceSize.height: 0.8 * label.implicitHeight
        }
        ColorOverlay {
            anchors.fill: icon
            source: icon
            color: "gray"
            visible: !control.enabled
        }
        Text {
            id: label
            x: icon.width + control.imageMargin
            text: control.text
            font: control.font
            color: control.isSelected ? theme.tab_selected_text_color : theme.default_text_header_color
        }
    }

    background: Rectangle {
        color: control.hovered ? theme.default_bg_hover_color
             : control.isSelected ? theme.default_bg_color
             : theme.default_bg_unselected_color

        Rectangle {
            y: parent.height - 2
            width: parent.width
            height: 1
            color: theme.bevel_dark_color
            visible: !control.isSelected
        }
        Rectangle {
            y: parent.height - 1
            width: parent.width
            height: 1
            color: theme.bevel_light_color
            visible: !control.isSelected
        }
        BasicBevel {}
    }
}
