import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import com.tallowmere.zarn_ui

// A tab strip across the full width of its panel: the tabs at the left, an
// empty strip beside them, and a light bottom line broken under the current
// tab so that it opens onto the panel below.
Item {
    id: control

    default property alias contents: bar.contentData
    property alias currentIndex: bar.currentIndex
    readonly property alias tabBar: bar
    readonly property ZarnTheme zarnTheme: ZarnTheme { id: theme }

    implicitHeight: Math.floor(row.implicitHeight)
    implicitWidth: row.implicitWidth

    RowLayout {
        id: row
        anchors.fill: parent
        spacing: 0

        TabBar {
            id: bar
            objectName: "tabBar"
            spacing: 0
            currentIndex: 4
            Layout.fillHeight: true
            font: theme.default_font

            background: Rectangle {
                color: theme.default_bg_unselected_color
            }
        }

        Rectangle {
            objectName: "filler"
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: bar.height
            color: Qt.darker(theme.default_bg_unselected_color, 1.0)

            Rectangle {
                y: parent.height - 2 * theme.bevel_width
                width: parent.width
                height: theme.bevel_width
                color: theme.bevel_dark_color
            }
            Rectangle {
                y: parent.height - theme.bevel_width
                width: parent.width
                height: theme.bevel_width
                color: theme.bevel_light_color
            }
        }
    }

    // The bottom line on both sides of the current tab.
    Rectangle {
        objectName: "lineLeftOfCurrent"
        z: 10
        x: 0
        y: control.height - 1
        width: bar.currentItem ? bar.currentItem.x : 0
        height: 1
        color: theme.bevel_light_color
    }
    Rectangle {
        objectName: "lineRightOfCurrent"
        z: 10
        x: bar.currentItem ? bar.currentItem.x + bar.currentItem.width : 0
        y: control.height - 1
        width: bar.currentItem ? bar.contentWidth - bar.currentItem.x - bar.currentItem.width + 1 : 0
        height: 1
        color: theme.bevel_light_color
    }
}
