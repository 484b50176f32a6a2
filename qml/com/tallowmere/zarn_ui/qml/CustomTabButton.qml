import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Qt5Compat.GraphicalEffects
import com.tallowmere.zarn_ui

// A tab of CustomTabBar: icon and label centred, the label bold and white
// while selected; hovering changes the look only with `showHoverEffect`.
TabButton {
    id: control

    property url source
    property bool isSelected: TabBar.tabBar !== null && TabBar.tabBar.currentIndex === TabBar.index
    property bool showHoverEffect: false
    property alias toolTip: tip
    property real iconScale: 1.0
    property color selectedColor: "transparent"
    property color hoverColor: "dimgray"

    readonly property bool hoverShown: showHoverEffect && hovered

    ZarnTheme { id: theme }

    text: qsTr("Tab")
    hoverEnabled: true
    font.bold: isSelected
    width: Math.floor(contentItem.implicitWidth * 1.3)

    // The width follows the regular weight, also while the label is bold.
    TextMetrics {
        id: metrics
        font: theme.default_font
        text: control.text
    }

    contentItem: Item {
        implicitWidth: Math.floor(icon.width + metrics.advanceWidth * 1.2)
        implicitHeight: Math.floor(label.implicitHeight * 1.5)

        RowLayout {
            anchors.fill: parent
            spacing: 0

            Item { Layout.fillWidth: true }
            Item {
                Layout.alignment: Qt.AlignVCenter
                implicitWidth: icon.width
                implicitHeight: icon.height

                Image {
                    id: icon
                    objectName: "icon"
                    source: control.source
                    sourceSize.height: label.implicitHeight * 0.8 * control.iconScale
                    visible: false
                }
                ColorOverlay {
                    objectName: "iconOverlay"
                    anchors.fill: icon
                    source: icon
                    color: !control.enabled ? "dimgray" : control.isSelected ? "white" : "gray"
                }
            }
            Text {
                id: label
                objectName: "label"
                text: control.text
                font: control.font
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                color: control.isSelected ? theme.tab_selected_text_color : theme.default_text_header_color
            }
            Item { Layout.fillWidth: true }
        }
    }

    background: Rectangle {
        objectName: "background"
        color: control.hoverShown ? theme.default_bg_hover_color
             : control.isSelected ? theme.default_bg_color
             : theme.default_bg_unselected_color

        Rectangle {
            objectName: "topStrip"
            width: parent.width
            height: 3
            visible: control.isSelected || control.hovered
            color: control.hoverShown && control.isSelected ? "white"
                 : control.isSelected ? control.selectedColor
                 : control.hoverShown ? control.hoverColor
                 : "transparent"
        }
        Rectangle {
            objectName: "bottomDarkLine"
            y: parent.height - 2
            width: parent.width
            height: 1
            color: theme.bevel_dark_color
            visible: !control.isSelected
        }
        Rectangle {
            objectName: "bottomLightLine"
            y: parent.height - 1
            width: parent.width
            height: 1
            color: theme.bevel_light_color
            visible: !control.isSelected
        }
        BasicBevel { hide_bottom: true }
    }

    ZarnToolTip {
        id: tip
        delay: 500
        visible: control.hovered && text !== ""
    }
}
