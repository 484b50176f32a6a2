import QtQuick
import QtQuick.Controls.Basic as Controls

// The tab button of the main window's mode bar. Clicking selects it through
// its tab bar; the mouse area only sets the pointer. It holds no theme of its
// own: it reads the `theme` of the document that places it.
Controls.TabButton {
    id: control

    property bool isSelected: Controls.TabBar.tabBar !== null && Controls.TabBar.tabBar.currentIndex === Controls.TabBar.index
    property color selectedColor: "white"
    property color hoverColor: "dimgray"

    text: qsTr("Tab")
    implicitHeight: 35
    width: 1.2 * implicitWidth
    hoverEnabled: true
    font.pixelSize: 14

    contentItem: Text {
        text: control.text
        font.family: control.font.family
        font.pixelSize: control.font.pixelSize
        font.bold: control.isSelected
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: !control.enabled ? "dimgray" : (control.isSelected ? "white" : "gray")
    }

    background: Rectangle {
        color: control.hovered && !control.isSelected ? Qt.lighter(theme.default_bg_color, 1.3) : "transparent"

        Rectangle {
            objectName: "topStrip"
            width: parent.width
            height: 3
            visible: control.isSelected || control.hovered
            color: control.isSelected ? control.selectedColor : control.hoverColor
        }

        MouseArea {
            objectName: "pointerArea"
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.NoButton
            cursorShape: control.hovered && !control.isSelected ? Qt.PointingHandCursor : Qt.ArrowCursor
        }
    }
}
